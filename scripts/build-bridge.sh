#!/usr/bin/env bash
# Cross-builds kelvane-jvbridge.exe for 32-bit Windows (JV-Link is a 32-bit COM server) into
# build-bridge/, with the COM layer's test beside it, and the same test for 64-bit Windows into
# build-bridge-test/. Runs both tests under wine (the 32-bit one under wine32), and the shipped exe
# with --help, --version and on a machine without JV-Link; fails unless each exits as it must and
# prints what it must (a wine that cannot start a program prints nothing and exits 0).
# Needs g++-mingw-w64-i686, g++-mingw-w64-x86-64, wine, wine64 and wine32:i386
# (scripts/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S bridge -B build-bridge -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/bridge/cmake/mingw-i686.cmake" >/dev/null
cmake --build build-bridge -j "$jobs" --target kelvane-jvbridge test_comjvlink
file build-bridge/kelvane-jvbridge.exe | grep -q "PE32 executable" ||
  { echo "kelvane-jvbridge.exe is not a 32-bit Windows program"; exit 1; }

cmake -S bridge -B build-bridge-test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/bridge/cmake/mingw-x86_64.cmake" >/dev/null
cmake --build build-bridge-test -j "$jobs" --target test_comjvlink

wine32=/usr/lib/wine/wine
wine64=/usr/lib/wine/wine64
for loader in "$wine32" "$wine64"; do
  [ -x "$loader" ] || { echo "$loader is missing (scripts/install-deps.sh installs it)"; exit 1; }
done
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# A wine prefix of each width, made once. Windows are drawn by wine's null driver, so that the
# bridge's hidden windows exist without a display; the driver is read when wine starts, hence the
# wait for the first wine server to end.
prefix() {
  local loader=$1 dir=$2 arch=$3
  if [ ! -f "$dir/.kelvane-ready" ]; then
    rm -rf "$dir"
    WINEPREFIX="$dir" WINEARCH=$arch "$loader" reg add 'HKCU\Software\Wine\Drivers' \
      /v Graphics /d null /f >/dev/null
    WINEPREFIX="$dir" /usr/lib/wine/wineserver -w
    touch "$dir/.kelvane-ready"
  fi
}
prefix32="$PWD/build-bridge/wineprefix32"
prefix64="$PWD/build-bridge-test/wineprefix64"
prefix "$wine32" "$prefix32" win32
prefix "$wine64" "$prefix64" win64

# run PREFIX LOADER STATUS TEXT PROGRAM [ARG...]: the program must exit with STATUS and print TEXT.
run() {
  local prefix=$1 loader=$2 status=$3 text=$4 output code=0
  shift 4
  output=$(WINEPREFIX="$prefix" "$loader" "$@" 2>&1) || code=$?
  printf '%s\n' "$output"
  if [ "$code" -ne "$status" ]; then
    echo "FAILED: $* exited $code, not $status"
    exit 1
  fi
  if ! grep -qF -- "$text" <<<"$output"; then
    echo "FAILED: $* did not print \"$text\""
    exit 1
  fi
}

version=$(sed -n 's/^project(Kelvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
run "$prefix64" "$wine64" 0 "passed (64-bit): 0 failures" build-bridge-test/test_comjvlink.exe
run "$prefix32" "$wine32" 0 "passed (32-bit): 0 failures" build-bridge/test_comjvlink.exe
run "$prefix32" "$wine32" 0 "usage: kelvane-jvbridge" build-bridge/kelvane-jvbridge.exe --help
run "$prefix32" "$wine32" 0 "kelvane-jvbridge $version" build-bridge/kelvane-jvbridge.exe --version
run "$prefix32" "$wine32" 3 "JVDTLab.JVLink is not registered" \
  build-bridge/kelvane-jvbridge.exe --out 'C:\jvdata'
