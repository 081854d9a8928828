#!/bin/sh
# Stands in for a program of a build far slower than the others: waits
# 1 s, then runs the real program of its name from
# $MATRIX_BENCH_TEST_PROGRAMS.
sleep 1
exec "$MATRIX_BENCH_TEST_PROGRAMS/$(basename "$0")"
