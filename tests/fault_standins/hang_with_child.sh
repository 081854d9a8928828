#!/bin/sh
# Starts a child that would outlive it, records the child's pid, then hangs.
sleep 1000 &
echo $! > child.pid
wait
