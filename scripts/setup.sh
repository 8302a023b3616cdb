#!/usr/bin/env bash
# Installs what the build, the tests and the demo need (Debian 12). Safe to run again.
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config
      qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
      libgl-dev libsqlite3-dev sqlite3 libgtest-dev libgmock-dev googletest libbenchmark-dev
      xvfb xauth fonts-dejavu-core fonts-liberation poppler-utils
      libpq-dev postgresql-15 postgresql-client-15 python3 ccache locales
      libssl-dev zlib1g-dev libxml2-dev openssl libxmlsec1-dev libxmlsec1-openssl xmlsec1)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The Spanish OS locale, for the test of a server whose messages are in Spanish (lc_messages)
if ! locale -a 2>/dev/null | grep -qix 'es_ES\.utf-\?8'; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO sed -i 's/^# *\(es_ES\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -qx 'es_ES.UTF-8 UTF-8' /etc/locale.gen || echo 'es_ES.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
