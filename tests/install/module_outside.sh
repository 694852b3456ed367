#!/usr/bin/env bash
# A copy of the employee list's module built outside the tree against the installed SDK, once with
# find_package(zrw) and once with pkg-config, with the source and build trees hidden; each is loaded by
# the installed zrw and prints what the in-tree module prints. A source including anything but the
# SDK's headers does not compile against it.
#   module_outside.sh INSTALLED_PREFIX BUILD_TREE_ZRW SOURCE_TREE BUILD_TREE
source "$(dirname "$0")/hidden_trees.bash"
# The copy keeps the example's folders, which its includes name.
mkdir -p "$work/src/examples/lista-funcionarios"
cp -a "$source_tree/examples/lista-funcionarios/module" "$work/src/examples/lista-funcionarios/"
cp "$(dirname "$0")/module_outside.cmake" "$work/src/CMakeLists.txt"
definition=$source_tree/examples/lista-funcionarios/report.toml
cd "$work"
"$built_zrw" demo-db provisao-ferias -o demo.sqlite -q
"$built_zrw" print "$definition" --db demo.sqlite -q -o expected.txt
cp "$definition" report.toml

build_outside() {
  zrw=$PWD/zrw/bin/zrw
  cmake -S src -B with-cmake -G Ninja -DCMAKE_PREFIX_PATH="$PWD/zrw" >/dev/null
  cmake --build with-cmake >/dev/null
  export PKG_CONFIG_PATH=$PWD/zrw/lib/pkgconfig
  sources=(src/examples/lista-funcionarios/module/*.cpp)
  mkdir with-pkg-config
  # shellcheck disable=SC2046
  c++ -shared -fPIC -o with-pkg-config/liblistafunc.so -Isrc $(pkg-config --cflags zrw) "${sources[@]}" \
      $(pkg-config --libs zrw) -Wl,--version-script="$(pkg-config --variable=report_module_map zrw)" -Wl,--no-undefined
  for module in with-cmake/liblistafunc.so with-pkg-config/liblistafunc.so; do
    sed "s|^module = .*|module = \"$PWD/$module\"|" report.toml >outside.toml
    inspected=$("$zrw" inspect outside.toml)
    grep -qF "$PWD/$module" <<<"$inspected" || fail "zrw inspect does not name $module: $inspected"
    "$zrw" print outside.toml --db demo.sqlite -q -o actual.txt
    cmp expected.txt actual.txt || fail "$module prints otherwise than the in-tree module"
  done
  # The SDK's headers compile with its flags; a header of zrw's runtime is not there.
  echo '#include "host/zrw_report.h"' >sdk.cpp
  # shellcheck disable=SC2046
  c++ -fsyntax-only $(pkg-config --cflags zrw) sdk.cpp
  echo '#include "runtime/default_database.h"' >hidden.cpp
  # shellcheck disable=SC2046
  if c++ -fsyntax-only $(pkg-config --cflags zrw) hidden.cpp 2>/dev/null; then fail "a module reaches runtime/ through the SDK"; fi
}
run_with_trees_hidden build_outside "$source_tree" "$build_tree"
