#!/usr/bin/env bash
# The packages that scripts/package makes, made again into a folder of the test's own: lintian passes
# them (the tags it may still give are explained in cmake/packaging/lintian-tags), and the .deb files
# extracted into an empty root (dpkg-deb -x) pass the installed tree's tests there.
#   packages.sh BUILD_TREE_ZRW SOURCE_TREE BUILD_TREE
set -euo pipefail
built_zrw=$1 source_tree=$2 build_tree=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build_tree" && cpack -B "$work/packages" >/dev/null)
debs=("$work"/packages/zrw_*.deb "$work"/packages/zrw-dev_*.deb)
ls "$work"/packages/zrw-*.tar.gz >/dev/null
# The tags explained in lintian-tags, one a line after its comment.
explained=$(grep -v '^#' "$source_tree/cmake/packaging/lintian-tags" | paste -sd, -)
lintian --fail-on error,warning --suppress-tags "$explained" "${debs[@]}"
for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$work/root"; done
"$here/installed_example.sh" "$work/root/usr" "$built_zrw" "$source_tree" "$build_tree"
"$here/module_outside.sh" "$work/root/usr" "$built_zrw" "$source_tree" "$build_tree"
"$here/new_report.sh" "$work/root/usr" "$built_zrw" "$source_tree" "$build_tree"
