#!/usr/bin/env bash
# Sets up the machine, builds everything and runs all tests.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake -S . -B build -G Ninja -DNIRQ_TESTS=ON
cmake --build build
ctest --test-dir build --output-on-failure -j2
