#!/bin/sh
# A dense-addition port in Java, run with the JVM's default options; its
# classes are in $JAVA_STANDIN_CLASSES.
exec java -cp "$JAVA_STANDIN_CLASSES" DenseAddition "$@"
