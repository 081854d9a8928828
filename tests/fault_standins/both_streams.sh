#!/bin/sh
# Writes one line to each standard stream.
echo 'to standard output'
echo 'to standard error' >&2
# Standard input is empty, never the terminal.
if read -r line; then echo "read: $line"; fi
