# Sourced by bench/run and bench/compare: builds zrw, the module and zrw_bench for timing (Release,
# without the tests) in BUILD_DIR (default build-release) when anything changed, and sets `build`.
build=${BUILD_DIR:-build-release}
scripts/setup
# Release's own flags (-O3), also in a folder configured earlier with others.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -UCMAKE_CXX_FLAGS_RELEASE -DZRW_BUILD_TESTS=OFF \
  >/dev/null
# At most 8 jobs: the machine may be shared.
jobs=$(nproc)
((jobs <= 8)) || jobs=8
if ! build_log=$(cmake --build "$build" -j "$jobs" 2>&1); then
  echo "$build_log" >&2
  exit 1
fi
