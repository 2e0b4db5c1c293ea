#!/bin/sh
# The store as the units saved it (store_file.sh): read, and written again whole at the save.
. "$(dirname "$0")/store_file.sh"
store=$2/vantor/default.isd
case $1 in
prepare) write_store "$store" ;;
check)
    [ "$(stat -c %s "$store")" = 1528 ] && holds_stored_values "$store" ||
        { echo "the saved store lost what it held"; exit 1; }
    ;;
esac
