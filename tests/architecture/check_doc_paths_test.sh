#!/bin/sh
# The page path check against a page planted in a scratch folder: every path that is not in
# the tree is reported, in each form the check reads, and the paths that are there pass.
#
# usage: check_doc_paths_test.sh SOURCE_DIR SCRATCH
set -u
top=${1:?usage: check_doc_paths_test.sh SOURCE_DIR SCRATCH}
scratch=${2:?usage: check_doc_paths_test.sh SOURCE_DIR SCRATCH}
check=$(cd "$(dirname "$0")" && pwd)/check_doc_paths.sh
rm -rf "$scratch" && mkdir -p "$scratch" || exit 2
page=$scratch/page.md
cat >"$page" <<'PAGE'
Present: `frame/host_link.h`, `world/aircraft/`, `host/elements/<kind>.cpp`, `host/script.*`,
`host_link.h`, `<module>_module.cpp`, and spans that are no path: `frame::HostLink`,
`--list-tokens`, `0x25C`, `a b/c`.
Missing: `frame/gone.h`, `switches/warning_lights.cpp`, `world/nowhere/`,
`host/elements/<kind>.hpp`, `gone_anywhere.cpp`, `<module>_gone.h`.
PAGE
out=$("$check" "$top" "$page")
status=$?
printf '%s\n' "$out"
fail=0
[ $status -eq 1 ] || { echo "the check exited $status on a page with missing paths, not 1"; fail=1; }
for span in frame/gone.h switches/warning_lights.cpp world/nowhere/ 'host/elements/<kind>.hpp' \
    gone_anywhere.cpp '<module>_gone.h'; do
    printf '%s\n' "$out" | grep -qF "\`$span\`" || { echo "not reported: $span"; fail=1; }
done
reported=$(printf '%s\n' "$out" | grep -c '`')
[ "$reported" -eq 6 ] || { echo "$reported reports for the 6 missing paths: a present path or a non-path was reported"; fail=1; }
[ $fail -eq 0 ] && echo "every missing path was reported, and only those"
exit $fail
