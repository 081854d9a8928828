#!/bin/sh
# A slow run: after 0.3 s it copies M1.dat to M3.dat when there is one and
# prints a timing line.
sleep 0.3
if [ -f M1.dat ]; then cp M1.dat M3.dat; fi
echo '{"execution_time_ms": 300}'
