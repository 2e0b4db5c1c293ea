#!/bin/sh
# Kesto_INS.dat is a pipe that nothing writes into: loaded as a missing file, at once, and
# left as it was.
route=$2/Kesto_INS.dat
case $1 in
prepare) rm -f "$route" && mkfifo "$route" ;;
check) [ -p "$route" ] || { echo "the pipe at the route file's name was replaced"; exit 1; } ;;
esac
