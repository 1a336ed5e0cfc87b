#!/bin/bash
# Runs every test: the native build's tests, the 64-bit Windows build's tests under Wine, the short
# fuzzer runs, and the checks of the shipped 32-bit files. Exits non-zero if any of them failed.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
status=0
jobs=$(nproc)

echo "=== native tests ==="
ctest --preset native -j "$jobs" || status=1

echo "=== Windows tests under Wine ==="
prefix=build/win64/wineprefix
cmake/wine-prefix.sh up "$prefix"
trap 'cmake/wine-prefix.sh down "$prefix"' EXIT
ctest --preset win64 -j "$jobs" || status=1

if [ -d build/fuzz ]; then
  echo "=== fuzzers (short runs) ==="
  ctest --test-dir build/fuzz -j "$jobs" --output-on-failure || status=1
fi

echo "=== 32-bit deliverables ==="
cmake/check-win32.sh build/win32 || status=1

[ $status -eq 0 ] && echo "All test suites passed." || echo "Some test suites FAILED."
exit $status
