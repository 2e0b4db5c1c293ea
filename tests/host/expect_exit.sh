#!/bin/sh
# expect_exit.sh CODE PATTERN COMMAND ARG...
# Runs the command and fails unless it exits with CODE and its standard error matches the
# extended regular expression PATTERN.
code=$1; pattern=$2; shift 2
err=$("$@" 2>&1 >/dev/null)
rc=$?
printf '%s\n' "$err"
if [ "$rc" -ne "$code" ]; then echo "exit code $rc, expected $code"; exit 1; fi
if ! printf '%s\n' "$err" | grep -Eq -- "$pattern"; then echo "no message matching: $pattern"; exit 1; fi
exit 0
