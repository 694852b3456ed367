# Sourced by bench/run and bench/compare: builds zrw, the module and zrw_bench for timing (Release,
# without the tests) in BUILD_DIR (default build-release) when anything changed, and sets `build`.
build=${BUILD_DIR:-build-release}
scripts/setup
# -O2: GCC 12 at -O3 raises a false -Wrestrict in the runtime under -Werror.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DZRW_BUILD_TESTS=OFF >/dev/null
if ! build_log=$(cmake --build "$build" -j "$(nproc)" 2>&1); then
  echo "$build_log" >&2
  exit 1
fi
