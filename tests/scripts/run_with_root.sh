#!/bin/sh
# run_with_root.sh COMPANION ROOT ADDRESS_LIMIT_KB COMMAND [ARGS...]
# Runs an end-to-end script whose working folder its companion (<name>.root.sh beside the
# script) makes ready and checks afterwards: "COMPANION prepare ROOT" puts in place what the
# script meets (a pipe named as a file, a huge store), "COMPANION check ROOT" finds it as it
# must be left. The command runs for at most 120 seconds, so that a read that blocks ends as
# a failure, and in an address space of ADDRESS_LIMIT_KB kilobytes unless that is "none"
# (the sanitizers cannot run under a limit). The exit code is the command's, or 1 when the
# folder could not be made ready or was not left as it must be.
companion=$1 root=$2 limit=$3
shift 3
"$companion" prepare "$root" || { echo "$companion could not make $root ready"; exit 1; }
if [ "$limit" = none ]; then
    timeout 120 "$@"
else
    (ulimit -v "$limit" && exec timeout 120 "$@")
fi
code=$?
[ "$code" -eq 124 ] && echo "the run did not end within 120 seconds"
"$companion" check "$root" || exit 1
exit "$code"
