#!/usr/bin/env bash
# Sets up the machine, builds everything and runs the main job.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake -S . -B build -G Ninja
cmake --build build
build/bin/nqscript examples/tour.nqs
