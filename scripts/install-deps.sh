#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing nvx need,
# only when some are missing (so a second run costs nothing).
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libsqlite3-dev
  libqt6sql6-odbc unixodbc  # a supplier's own database, reached through ODBC
  odbc-postgresql  # the tests reach their server through ODBC as a supplier's database
  libgtest-dev libgmock-dev libbenchmark-dev libsodium-dev libxml2-dev
  postgresql postgresql-contrib libpq-dev
  libzint-dev libqrencode-dev libxlsxwriter-dev poppler-utils zbar-tools dmtx-utils unzip fonts-dejavu-core
  locales tzdata
  libcups2-dev socat
  fonts-liberation
  libcurl4-openssl-dev libzip-dev libfreexl-dev libssl-dev libxmlsec1-dev xmlsec1
  xvfb x11-utils xdotool  # the executable tested on a virtual display
  python3 python3-pyftpdlib python3-openssl python3-cryptography python3-aiosmtpd python3-openpyxl python3-xlwt
)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Instalando: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The fiscal tests also run under the Brazilian locale (decimal comma).
if ! locale -a 2>/dev/null | grep -qix 'pt_BR.utf8'; then
  echo "Gerando o locale pt_BR.UTF-8"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO sed -i 's/^# *pt_BR.UTF-8 UTF-8/pt_BR.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^pt_BR.UTF-8 UTF-8' /etc/locale.gen || echo 'pt_BR.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
