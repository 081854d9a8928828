#!/bin/sh
# Lacks the execute permission.
exit 0
