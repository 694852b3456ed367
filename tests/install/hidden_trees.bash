# Sourced by the install tests, each run as TEST.sh INSTALLED_PREFIX BUILD_TREE_ZRW SOURCE_TREE BUILD_TREE:
# sets installed, built_zrw, source_tree and build_tree from those, and work, a scratch folder removed
# at the end that holds a copy of the installed tree as $work/zrw; and SOURCE_DATE_EPOCH.
set -euo pipefail
installed=$1 built_zrw=$2 source_tree=$3 build_tree=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -a "$installed" "$work/zrw"
# The pages show when they were printed: every run of a test prints at one moment, so they compare.
export SOURCE_DATE_EPOCH=1700000000

# run_with_trees_hidden FUNCTION TREE...: runs the shell function FUNCTION
# (with every function and exported variable of the caller) in a mount namespace of its own where each
# TREE is an empty folder, so that nothing of the source or build tree is in reach; exits 77 (skipped)
# where the system allows no user namespaces.
run_with_trees_hidden() {
  local function=$1
  shift
  unshare --user --map-root-user --mount true 2>/dev/null || { echo "no user namespaces: the trees cannot be hidden"; exit 77; }
  unshare --user --map-root-user --mount bash -c "$(declare -f)
    set -euo pipefail
    for tree in \"\$@\"; do
      if [ -d \"\$tree\" ]; then mount -t tmpfs none \"\$tree\"; fi
    done
    unset LD_LIBRARY_PATH LANGUAGE LC_ALL LC_MESSAGES
    export LANG=pt_BR.UTF-8
    $function" hidden "$@"
}

fail() {
  echo "$*" >&2
  exit 1
}
