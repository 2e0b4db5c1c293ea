#!/bin/sh
# The dependency rule between the tree's folders. Every folder reaches itself, and besides:
#
#   frame/                          platform/
#   platform/                       nothing else
#   each gauge subsystem            frame/ and platform/
#   outside/, world/, tools/        frame/ and platform/
#   host/                           frame/, platform/, outside/ and world/
#   tests/support/, tests/modules/  frame/ and platform/ (the test doubles and test gauges)
#   bench/, fuzz/, the rest of tests/   anything: they drive and measure what they test,
#                                   the host included; no other folder reaches them
#
# so nothing but the host itself, its tests, benchmarks and fuzz targets includes host/. A
# gauge subsystem is a top-level folder that declares a gauge module (solvane_gauge_module in
# one of its CMake files). A folder with sources that has none of these rules fails the check.
#
# Every form of include counts: quotes or angle brackets, blanks and comments around the `#`
# (or `%:`), include_next, ./ and ../ anywhere in the path, backslashes, an absolute path into
# the tree, a line continued with a backslash, either case of the folder's name. A quoted
# include is looked for beside the including file, then at the top of the tree (the include
# folder every target has); a bracketed one at the top of the tree. Where the file is not in
# the tree the include counts against every place it could land. Lines inside comments count
# too; an include through a macro (#include SOME_HEADER) names no file and is not read.
#
# usage: check_includes.sh SOURCE_DIR     prints every include that breaks the rule; 1 if any
#        check_includes.sh --files SOURCE_DIR   prints the files the check reads
set -u
list_only=0
if [ "${1:-}" = "--files" ]; then
    list_only=1
    shift
fi
top=${1:?usage: check_includes.sh [--files] SOURCE_DIR}
cd "$top" || exit 2

# Folder, then what it reaches besides itself.
rules='frame platform
platform
outside frame platform
world frame platform
tools frame platform
host frame platform outside world
tests/support frame platform
tests/modules frame platform'
gauge_reach='frame platform'
free='bench fuzz tests'

# Sources and the CMake files that declare gauge modules; never the build folders or out/.
files() {
    find . \( -path ./build -o -path ./out -o -path './.*' \) -prune -o -type f \
        \( -name '*.[ch]' -o -name '*.cc' -o -name '*.[ch]pp' -o -name '*.[ch]xx' -o -name '*.hh' \
           -o -name '*.inl' -o -name '*.ipp' -o -name '*.tcc' -o -name '*.inc' -o -name '*.rc' \
           -o -name CMakeLists.txt -o -name '*.cmake' \) -print | sed 's|^\./||' | LC_ALL=C sort
}
if [ $list_only -eq 1 ]; then
    files
    exit 0
fi

gauges=$(files | grep -E '(^|/)(CMakeLists\.txt|[^/]*\.cmake)$' |
    xargs grep -lE '^[[:space:]]*solvane_gauge_module[[:space:]]*\(' 2>/dev/null |
    sed 's|/.*||' | grep -vxF "$(printf '%s\n' $free cmake)" | sort -u | tr '\n' ' ')
folders=$(find . -mindepth 1 -maxdepth 1 -type d ! -name '.*' ! -name build ! -name out | sed 's|^\./||' | tr '\n' ' ')

files | LC_ALL=C awk -v rules="$rules" -v gauges="$gauges" -v reach="$gauge_reach" -v free="$free" \
    -v folders="$folders" -v root="$(pwd -P)" -v logical="$(pwd)" '
function addRule(zone, allowed) {
    allow[zone] = " " zone " " allowed " "
    known[zone] = 1
    if (index(zone, "/")) nested[zone] = 1
}
# Removes leading blanks and complete /* */ comments.
function skipBlank(s) {
    for (;;) {
        sub(/^[ \t\f\v]+/, "", s)
        if (substr(s, 1, 2) != "/*") return s
        j = index(substr(s, 3), "*/")
        if (!j) return ""
        s = substr(s, j + 4)
    }
}
# The include of a line that starts (after blanks and comments) with a directive: its opening
# delimiter followed by its path, or "".
function directive(s,   c, closer, rest, j) {
    s = skipBlank(s)
    if (substr(s, 1, 1) == "#") s = substr(s, 2)
    else if (substr(s, 1, 2) == "%:") s = substr(s, 3)
    else return ""
    s = skipBlank(s)
    if (s !~ /^include(_next)?/) return ""
    sub(/^include(_next)?/, "", s)
    s = skipBlank(s)
    c = substr(s, 1, 1)
    if (c == "\"") closer = "\""
    else if (c == "<") closer = ">"
    else return ""
    rest = substr(s, 2)
    j = index(rest, closer)
    return c (j ? substr(rest, 1, j - 1) : rest)
}
# The include of a line, also after the end of a comment that began on an earlier line.
function includeOf(line,   found, i) {
    found = directive(line)
    while (found == "" && (i = index(line, "*/"))) {
        line = substr(line, i + 2)
        found = directive(line)
    }
    return found
}
# The path with . and .. resolved; "^" when it climbs out of the tree.
function norm(p,   n, part, out, k, i, r) {
    n = split(p, part, "/")
    k = 0
    for (i = 1; i <= n; i++) {
        if (part[i] == "" || part[i] == ".") continue
        if (part[i] == "..") {
            if (k == 0) return "^"
            k--
        } else out[++k] = part[i]
    }
    r = ""
    for (i = 1; i <= k; i++) r = r (i > 1 ? "/" : "") out[i]
    return r
}
# The folder a path of the tree falls in ("" when it is none of the tree).
function zoneOf(p,   lower, z, first) {
    if (p == "^") return "^"
    lower = tolower(p)
    for (z in nested) if (index(lower, z "/") == 1) return z
    first = lower
    sub(/\/.*/, "", first)
    if (first == lower) return ""
    return (first in known) ? first : ""
}
function report(file, n, text, landed, zone,   shown, z, i, m, names) {
    shown = (landed == "^") ? "outside the tree" : "in " landed "/"
    m = split(allow[zone], names, " ")
    z = ""
    for (i = 1; i <= m; i++) z = z (i > 1 ? (i == m ? " and " : ", ") : "") names[i] "/"
    print file ":" n ": includes " text ", which lands " shown "; " zone "/ reaches only " z
    status = 1
}
function checkFile(file, zone,   dir, n, line, cont, inc, kind, path, text, here, fromTop, z1, z2, start) {
    dir = file
    if (!sub(/\/[^\/]*$/, "", dir)) dir = ""
    n = 0
    while ((getline line < file) > 0) {
        n++
        sub(/\r$/, "", line)
        start = n
        while (line ~ /\\$/ && (getline cont < file) > 0) {
            n++
            sub(/\r$/, "", cont)
            line = substr(line, 1, length(line) - 1) cont
        }
        inc = includeOf(line)
        if (inc == "") continue
        kind = substr(inc, 1, 1)
        path = substr(inc, 2)
        text = inc (kind == "<" ? ">" : "\"")
        gsub(/\\/, "/", path)
        if (substr(path, 1, 1) == "/") {
            if (index(path, root "/") == 1) path = substr(path, length(root) + 2)
            else if (index(path, logical "/") == 1) path = substr(path, length(logical) + 2)
            else continue
        }
        here = (kind == "\"") ? norm((dir == "" ? "" : dir "/") path) : ""
        fromTop = norm(path)
        if (kind == "\"" && here in exists) { z1 = zoneOf(here); z2 = z1 }
        else if (fromTop in exists) { z1 = zoneOf(fromTop); z2 = z1 }
        else { z1 = (kind == "\"") ? zoneOf(here) : ""; z2 = zoneOf(fromTop) }
        if (z1 != "" && index(allow[zone], " " z1 " ") == 0) report(file, start, text, z1, zone)
        else if (z2 != "" && index(allow[zone], " " z2 " ") == 0) report(file, start, text, z2, zone)
    }
    close(file)
}
BEGIN {
    status = 0
    nr = split(rules, line, "\n")
    for (i = 1; i <= nr; i++) {
        z = line[i]
        rest = ""
        if (sub(/ .*/, "", z)) { rest = line[i]; sub(/^[^ ]* /, "", rest) }
        addRule(z, rest)
    }
    ng = split(gauges, g, " ")
    for (i = 1; i <= ng; i++) if (!(g[i] in allow)) { addRule(g[i], reach); gauge[g[i]] = 1 }
    nf = split(free, f, " ")
    for (i = 1; i <= nf; i++) { isFree[f[i]] = 1; known[f[i]] = 1 }
    nd = split(folders, d, " ")
    for (i = 1; i <= nd; i++) known[tolower(d[i])] = 1
}
{ file[++count] = $0; exists[$0] = 1 }
END {
    for (i = 1; i <= count; i++) {
        p = file[i]
        if (p ~ /(^|\/)CMakeLists\.txt$|\.cmake$/) continue
        zone = ""
        for (z in nested) if (index(p, z "/") == 1) zone = z
        if (zone == "") { zone = p; if (!sub(/\/.*/, "", zone)) zone = "." }
        if (zone in isFree) continue
        if (!(zone in allow)) {
            if (!(zone in unruled)) print p ": " (zone == "." ? "the top of the tree" : zone "/") " has no rule for what it may include"
            unruled[zone] = 1
            status = 1
            continue
        }
        checkFile(p, zone)
    }
    if (status == 0) {
        names = ""
        for (i = 1; i <= ng; i++) if (g[i] in gauge) names = names " " g[i]
        print "every include keeps the dependency rule (gauge subsystems:" names ")"
    }
    exit status
}'
