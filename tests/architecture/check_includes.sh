#!/bin/sh
# The dependency rule: a subsystem folder includes only frame/, platform/ and itself;
# world/ includes only frame/, platform/ and itself; host/ includes only frame/, platform/,
# world/, itself and the outside substitutes it starts;
# frame/ includes only itself and platform/. Prints every include that breaks it.
set -u
top=${1:?usage: check_includes.sh SOURCE_DIR}
cd "$top" || exit 2
status=0
check() {
    dir=$1 allowed=$2
    [ -d "$dir" ] || return 0
    bad=$(grep -rnoE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z0-9_]+/' "$dir" |
        sed -E 's/#[[:space:]]*include[[:space:]]+"//; s/\/$//' |
        awk -F: -v allowed="$allowed" '{ if ($3 !~ ("^(" allowed ")$")) print $1 ":" $2 ": includes " $3 "/" }')
    if [ -n "$bad" ]; then
        echo "$bad"
        status=1
    fi
}
check frame 'frame|platform'
check platform 'platform'
for s in switches cockpit horizon3 generated trinav waynav trafficvsi; do
    check "$s" "frame|platform|$s"
done
check world 'frame|platform|world'
check host 'frame|platform|world|host|outside'
[ $status -eq 0 ] && echo "every include keeps the dependency rule"
exit $status
