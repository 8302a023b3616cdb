#!/usr/bin/env bash
# Configures and builds into ./build (Ninja, two jobs), through ccache where it is installed.
# NAVIR_SANITIZE=1 builds into ./build-asan instead, with AddressSanitizer and
# UndefinedBehaviorSanitizer (scripts/sanitize.sh); NAVIR_BUILD_DIR names another folder;
# NAVIR_TARGETS builds only the targets it names. NAVIR_WERROR=1 (as in CI) makes every compiler warning
# an error.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
extra=()
build=${NAVIR_BUILD_DIR:-build}
if [ "${NAVIR_SANITIZE:-}" = 1 ]; then
  build=${NAVIR_BUILD_DIR:-build-asan}
  . scripts/sanitize-env.sh
  san="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  # -O1 keeps the suites' run time near the plain build's; benchmarks are left out
  extra=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_CXX_FLAGS="$san"
         -DCMAKE_EXE_LINKER_FLAGS="$san" -DCMAKE_SHARED_LINKER_FLAGS="$san" -DCMAKE_MODULE_LINKER_FLAGS="$san"
         -DNAVIR_BUILD_BENCH=OFF)
fi
werror=OFF
if [ "${NAVIR_WERROR:-}" = 1 ]; then werror=ON; fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} -DNAVIR_WARNINGS_AS_ERRORS=$werror \
  "${launcher[@]}" "${extra[@]}" >/dev/null
targets=()
for t in ${NAVIR_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" -j2 "${targets[@]}"
