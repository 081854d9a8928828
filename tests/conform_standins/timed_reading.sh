#!/bin/sh
# Times the whole run, reading the inputs included, and prints that time.
start=$(date +%s%N)
"$CONFORM_REAL_PROGRAMS/$(basename "$0")" "$@" >/dev/null || exit
end=$(date +%s%N)
echo "{\"execution_time_ms\": $(((end - start) / 1000000))}"
