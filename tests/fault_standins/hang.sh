#!/bin/sh
# Never finishes.
exec sleep 1000
