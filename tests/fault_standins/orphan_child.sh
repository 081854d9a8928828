#!/bin/sh
# Exits at once, leaving a child that still holds standard output and error.
sleep 1000 &
echo $! > child.pid
echo '{"execution_time_ms": 1.5}'
