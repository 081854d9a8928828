#!/bin/sh
# Stands in for a program of one build: appends the build's name (the name
# of the directory it is called from) to $MATRIX_BENCH_TEST_LOG, then runs
# the real program of that name from $MATRIX_BENCH_TEST_PROGRAMS.
build=$(basename "$(dirname "$0")")
echo "$build" >> "$MATRIX_BENCH_TEST_LOG"
exec "$MATRIX_BENCH_TEST_PROGRAMS/$(basename "$0")"
