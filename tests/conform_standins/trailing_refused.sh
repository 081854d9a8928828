#!/bin/sh
# Refuses an input file longer than its side length says.
for input in T.dat M1.dat M2.dat; do
    [ -f "$input" ] || continue
    n=$(od -An -t d4 -N4 "$input" | tr -d ' ')
    [ -n "$n" ] && [ "$n" -gt 0 ] && [ "$(wc -c <"$input")" -gt $((4 + 4 * n * n)) ] && exit 1
done
exec "$CONFORM_REAL_PROGRAMS/$(basename "$0")" "$@"
