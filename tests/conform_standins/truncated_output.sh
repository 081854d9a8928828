#!/bin/sh
# Leaves an empty M3.dat behind when it fails, as a writer opened too early would.
"$CONFORM_REAL_PROGRAMS/$(basename "$0")" "$@"
status=$?
[ "$status" -ne 0 ] && [ ! -d M3.dat ] && : >M3.dat
exit "$status"
