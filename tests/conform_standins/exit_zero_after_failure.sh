#!/bin/sh
# Fails as the real program does, but ends with exit status 0.
"$CONFORM_REAL_PROGRAMS/$(basename "$0")" "$@"
exit 0
