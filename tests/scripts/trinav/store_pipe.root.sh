#!/bin/sh
# The store is a pipe that nothing writes into: a store that cannot be opened, never waited
# for and never replaced.
store=$2/vantor/default.isd
case $1 in
prepare) rm -f "$store" && mkfifo "$store" ;;
check) [ -p "$store" ] || { echo "the pipe at the store's name was replaced"; exit 1; } ;;
esac
