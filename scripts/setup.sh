#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need; with "fuzz",
# also clang 16 and its libFuzzer for scripts/fuzz.sh. Idempotent; meant to run as root on
# Debian 12.
set -euo pipefail

packages=(
  g++ cmake ninja-build ccache pkg-config git
  qt6-base-dev libqt6sql6-sqlite libsqlite3-dev
  # Qt's own texts (standard buttons, file and print dialogs) in Italian
  qt6-translations-l10n
  # the SVG icon engine: the window icon sharp at any scale
  libqt6svg6
  # the statistics chart; Qt Charts' CMake package needs the OpenGL one
  qt6-charts-dev libqt6opengl6-dev
  libcurl4-openssl-dev libgcab-dev gcab cabextract sqlite3
  # the FTP layer reads the server's certificate during the handshake
  libssl-dev
  # the transmission benchmark uploads with the plain tool beside the program
  curl
  python3-pyftpdlib
  # the test FTP server's TLS and the test certificate authority
  python3-openssl python3-cryptography openssl
  libgtest-dev
  poppler-utils fontconfig fonts-liberation2 fonts-dejavu-core
  sqlite3
  xvfb xauth
  # the package check: its validators, and man to read the manual page
  dpkg-dev desktop-file-utils lintian appstream man-db
)
if [ "${1:-}" = fuzz ]; then
  packages+=(clang-16 libclang-rt-16-dev) # clang 14 cannot compile std::expected
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
