#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite headless. The data-layer suites run
# on the embedded SQLite database and on a throw-away PostgreSQL server started here for the run
# (or on the one NAVIR_TEST_PG names). Where no server can be started the PostgreSQL cases are
# skipped, unless NAVIR_REQUIRE_PG=1 (as in CI) makes that an error. NAVIR_SANITIZE=1 (scripts/sanitize.sh)
# builds and runs the sanitizer build instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
build=${NAVIR_BUILD_DIR:-build}
if [ "${NAVIR_SANITIZE:-}" = 1 ]; then
  build=${NAVIR_BUILD_DIR:-build-asan}
  . scripts/sanitize-env.sh
fi
export QT_QPA_PLATFORM=offscreen
if [ -z "${NAVIR_TEST_PG:-}" ]; then
  pgdir=$(mktemp -d /tmp/navir-pg.XXXXXX)
  rmdir "$pgdir"  # server.sh makes it for the server's user
  if conninfo=$(bash tests/pg/server.sh start "$pgdir" 2>/tmp/navir-pg-start.log); then
    export NAVIR_TEST_PG="$conninfo"
    trap 'bash tests/pg/server.sh stop "$pgdir"' EXIT
    echo "PostgreSQL test server: $NAVIR_TEST_PG"
  else
    cat /tmp/navir-pg-start.log >&2
    bash tests/pg/server.sh stop "$pgdir" || true
    if [ "${NAVIR_REQUIRE_PG:-}" = 1 ]; then
      echo "error: no PostgreSQL test server could be started" >&2
      exit 1
    fi
    echo "No PostgreSQL server could be started here: the PostgreSQL cases are skipped."
  fi
fi
ctest --test-dir "$build" --output-on-failure -j2 "$@"
