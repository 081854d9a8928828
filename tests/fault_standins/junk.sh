#!/bin/sh
# Succeeds but prints something other than a timing line.
echo 'junk'
