#!/usr/bin/env bash
# Builds the program and its Debian package: build/lorvane_VERSION_ARCH.deb.
# Install it with: sudo apt install ./build/lorvane_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j 2 --target lorvane lorvane_manual_page lorvane_changelog
cd build
cpack -G DEB
