# Sourced by the companions of the store scripts (store_*.root.sh).
#
# write_store FILE: a store as the units would have saved it, 1528 bytes: header words 10
# and 12, unit 1's waypoint selector at 3, its data selector at 5 and its first failure
# ticket 77, every battery at 28.0 V.
# holds_stored_values FILE: whether FILE holds those header words and selectors (a unit
# draws new tickets when it is switched on).
# stored_head_kept FILE: whether FILE still begins with the 1528 bytes of write_store.
put() { printf "$2" | dd of="$1" bs=1 seek="$3" conv=notrunc status=none; }
bytes_at() { od -An -tu1 -j "$2" -N "$3" "$1" | tr -s ' ' | sed 's/^ //; s/ $//'; }
write_store() {
    rm -f "$1" && head -c 1528 /dev/zero > "$1"
    put "$1" '\012' 0
    put "$1" '\014' 4
    for block in 264 600 936; do put "$1" '\074\100' $((block + 216 + 6)); done
    put "$1" '\003' $((264 + 20))
    put "$1" '\005' $((264 + 24))
    put "$1" '\115' $((264 + 224))
}
holds_stored_values() {
    [ "$(bytes_at "$1" 0 8)" = "10 0 0 0 12 0 0 0" ] && [ "$(bytes_at "$1" 284 5)" = "3 0 0 0 5" ]
}
stored_head_kept() {
    write_store "$1.expected"
    cmp -s -n 1528 "$1" "$1.expected"
    kept=$?
    rm -f "$1.expected"
    return $kept
}
