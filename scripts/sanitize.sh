#!/usr/bin/env bash
# The whole test suite on a build with AddressSanitizer and UndefinedBehaviorSanitizer (leaks
# detected, no recovery: the first finding fails its test), in ./build-asan, with the same
# PostgreSQL server handling as scripts/test.sh. Arguments go to ctest (e.g. -R 'soap\.').
set -euo pipefail
cd "$(dirname "$0")/.."
export NAVIR_SANITIZE=1
exec bash scripts/test.sh "$@"
