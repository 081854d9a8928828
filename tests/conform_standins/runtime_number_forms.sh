#!/bin/sh
# Prints its time as other languages' runtimes print a double, in scientific
# notation with a capital E, whatever its size: TIME_FORM=java gives
# Java's Double.toString form (1.0E-4, 1.23E1), TIME_FORM=csharp C#'s
# (1E-05, 1.23E+01). TIME_FORM=point gives a form that is no JSON number
# (12.), as printf's %#.0f prints it.
out=$("$CONFORM_REAL_PROGRAMS/$(basename "$0")" "$@") || exit
printf '%s\n' "$out" | awk -v form="${TIME_FORM:-java}" '{
    ms = substr($0, 23, length($0) - 23) + 0
    if (form == "point") { printf "{\"execution_time_ms\": %d.}\n", ms; exit }
    split(sprintf("%.5e", ms), part, "e")
    mantissa = part[1]; exponent = part[2] + 0
    sub(/0+$/, "", mantissa); sub(/\.$/, "", mantissa)
    if (form == "java") {
        if (mantissa !~ /\./) mantissa = mantissa ".0"
        time = mantissa "E" exponent
    } else {
        time = sprintf("%sE%s%02d", mantissa, exponent < 0 ? "-" : "+", exponent < 0 ? -exponent : exponent)
    }
    printf "{\"execution_time_ms\": %s}\n", time
}'
