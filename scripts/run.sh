#!/usr/bin/env bash
# Installs what is missing, builds, and opens the category screen on the demo host database.
# Options go to the host program (--help lists them). Without a display it runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  echo "No display: running under a virtual display (xvfb-run)."
  exec xvfb-run -a ./build/bin/navir-host "$@"
fi
exec ./build/bin/navir-host "$@"
