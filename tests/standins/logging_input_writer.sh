#!/bin/sh
# Like logging_program.sh, but first writes into its input M1.dat, as a
# careless program might: the case must not then be verified against it.
build=$(basename "$(dirname "$0")")
echo "$build" >> "$MATRIX_BENCH_TEST_LOG"
printf 'XXXX' | dd of=M1.dat bs=1 seek=4 conv=notrunc 2>/dev/null
exec "$MATRIX_BENCH_TEST_PROGRAMS/$(basename "$0")"
