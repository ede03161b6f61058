#!/bin/sh
# Runs a libFuzzer target from the committed corpus with a fresh working folder:
#   run_fuzzer.sh <fuzzer> <working folder> <committed corpus folder> [libFuzzer flags...]
# Inputs that reach new code go to <working folder>/new, never into the committed corpus; a
# finding is written to <working folder> as crash-*, leak-*, timeout-*, oom-* or slow-unit-*
# and fails the run.
set -eu
fuzzer=$1
work=$2
corpus=$3
shift 3
rm -rf "$work"
mkdir -p "$work/new"
exec "$fuzzer" -artifact_prefix="$work/" "$@" "$work/new" "$corpus"
