#!/bin/sh
# Warns on standard error when it succeeds.
"$CONFORM_REAL_PROGRAMS/$(basename "$0")" "$@" || exit
echo "warning: something" >&2
