#!/bin/sh
# Hangs instead of ending when the real program fails.
"$CONFORM_REAL_PROGRAMS/$(basename "$0")" "$@" 2>/dev/null || exec sleep 1000
