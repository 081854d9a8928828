#!/bin/sh
# Writes the CPUs it may run on to affinity.txt (and to $AFFINITY_REPORT
# when set), then prints a valid timing line.
cpus=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)
echo "$cpus" > affinity.txt
[ -n "$AFFINITY_REPORT" ] && echo "$cpus" >> "$AFFINITY_REPORT"
echo '{"execution_time_ms": 1.5}'
