#!/bin/sh
# Says why it failed on standard output instead of keeping it empty.
"$CONFORM_REAL_PROGRAMS/$(basename "$0")" "$@" 2>/dev/null
status=$?
[ "$status" -ne 0 ] && echo "error: the run failed"
exit "$status"
