#!/bin/sh
# Runs a QtTest program under Wine for ctest. Under Wine a Windows program's
# writes to a pipe never reach the pipe, so the test log goes to a file that
# is printed afterwards; the program's exit status is the test's.
exe=$1
shift
log=$(mktemp "${TMPDIR:-/tmp}/bellnote-wine-test.XXXXXX")
trap 'rm -f "$log"' EXIT
wine "$exe" -o "Z:$log,txt" "$@"
status=$?
cat "$log"
exit $status
