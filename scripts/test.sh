#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the Windows JV-Link bridge, the normal build
# (whose package test ships the bridge), then the core tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

# The JV-Link bridge for Windows: cross-built with mingw-w64; its COM layer tested under wine as a
# 64-bit and a 32-bit program, and the shipped 32-bit exe run under wine32.
bash scripts/build-bridge.sh

bash scripts/build.sh build
ctest --test-dir build --output-on-failure -j "$jobs"

bash scripts/build.sh build-asan -DKELVANE_SANITIZE=ON -DKELVANE_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
