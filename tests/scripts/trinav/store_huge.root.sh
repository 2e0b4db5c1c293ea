#!/bin/sh
# The bytes of a saved store (store_file.sh) at the start of a sparse file of 8 GiB: a bad
# store, which must be left as it was (then it is removed, not to leave 8 GiB lying about).
. "$(dirname "$0")/store_file.sh"
store=$2/vantor/default.isd
case $1 in
prepare) write_store "$store" && truncate -s 8G "$store" ;;
check)
    [ "$(stat -c %s "$store")" = 8589934592 ] && stored_head_kept "$store" ||
        { echo "the huge store was overwritten"; exit 1; }
    rm -f "$store"
    ;;
esac
