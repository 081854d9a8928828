#!/bin/sh
# Prints a second line after the timing line when it succeeds.
"$CONFORM_REAL_PROGRAMS/$(basename "$0")" "$@" || exit
echo "done"
