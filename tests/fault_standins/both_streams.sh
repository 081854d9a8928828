#!/bin/sh
# Writes one line to each standard stream.
echo 'to standard output'
echo 'to standard error' >&2
