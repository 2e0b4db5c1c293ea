#!/bin/sh
# Every file and folder a page names in backticks is in the tree, so that a move or a rename
# that leaves the page behind fails here.
#
# A span counts when it is one word of path characters: with a slash it is a path from the
# top of the tree (`host/window/keys.cpp`, `world/aircraft/`), without one a file name with a
# source or document extension (`host_link.h`), which must be found somewhere in the tree. A
# placeholder (`<module>_module.cpp`) and a `*` stand for any name and must match at least
# one. Other spans (`frame::HostLink`, `--list-tokens`, `0x25C`) are not paths.
#
# usage: check_doc_paths.sh SOURCE_DIR PAGE...    prints every path that is not there; 1 if any
set -u
top=${1:?usage: check_doc_paths.sh SOURCE_DIR PAGE...}
shift
cd "$top" || exit 2

# A path from the top, with its placeholders as `*`: there when it, or what it matches, is.
present() {
    set -f
    pattern=$(printf '%s' "$1" | sed 's/<[^>]*>/*/g; s|/$||')
    set +f
    # shellcheck disable=SC2086  # the pattern is expanded on purpose
    set -- $pattern
    [ -e "$1" ]
}
# A file name, with its placeholders as `*`: there when a file of the tree has it.
named() {
    pattern=$(printf '%s' "$1" | sed 's/<[^>]*>/*/g')
    [ -n "$(find . \( -path ./build -o -path ./out -o -path './.*' \) -prune -o -name "$pattern" -print | head -n 1)" ]
}

missing=$(for page in "$@"; do
    [ -f "$page" ] || { echo "$page: no such page"; continue; }
    grep -o '`[^`]*`' "$page" | tr -d '`' | LC_ALL=C sort -u | while IFS= read -r span; do
        case $span in
            *[!A-Za-z0-9_.*/\<\>-]* | '' | -*) continue ;;
            */*) present "$span" || echo "$page: \`$span\` is not in the tree" ;;
            *.h | *.cpp | *.sh | *.cmake | *.md | *.txt | *.map | *.def | *.rc | *.script | *.cfg | *.conf | *.svg)
                named "$span" || echo "$page: no file of the tree is named \`$span\`" ;;
        esac
    done
done)
if [ -n "$missing" ]; then
    printf '%s\n' "$missing"
    exit 1
fi
echo "every path the pages name is in the tree: $*"
