#!/usr/bin/env bash
# Cross-builds kelvane-jvbridge.exe for 32-bit Windows (JV-Link is a 32-bit COM server) into
# build-bridge/, and builds the COM layer's test for 64-bit Windows and runs it under wine.
# Needs g++-mingw-w64-i686, g++-mingw-w64-x86-64 and wine64 (scripts/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S bridge -B build-bridge -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/bridge/cmake/mingw-i686.cmake" >/dev/null
cmake --build build-bridge -j "$jobs" --target kelvane-jvbridge
cp build-bridge/kelvane-jvbridge.exe build-bridge/kelvane-jvbridge.exe.tmp
mv build-bridge/kelvane-jvbridge.exe.tmp build-bridge/kelvane-jvbridge.exe
file build-bridge/kelvane-jvbridge.exe | grep -q "PE32 executable" ||
  { echo "kelvane-jvbridge.exe is not a 32-bit Windows program"; exit 1; }

cmake -S bridge -B build-bridge-test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/bridge/cmake/mingw-x86_64.cmake" >/dev/null
cmake --build build-bridge-test -j "$jobs" --target test_comjvlink

wine=$(command -v wine64 || true)
[ -z "$wine" ] && [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64
if [ -z "$wine" ]; then
  echo "wine64 is not installed: the COM layer's test was built but not run"
  exit 1
fi
export WINEPREFIX="$PWD/build-bridge-test/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
"$wine" build-bridge-test/test_comjvlink.exe
