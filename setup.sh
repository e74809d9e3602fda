#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test, fuzz and benchmark.
# Run as root (or with sudo available). Installs only what is missing, so a second run is quick.
# `./setup.sh --tools` installs only what building, packaging and running the programs needs
# (also all that ./run-demo.sh needs).
set -euo pipefail

tool_packages=(
  # language and build
  cmake ninja-build g++ pkg-config
  # desktop class library, its German texts, pictures
  qt6-base-dev qt6-translations-l10n libgl-dev libjpeg62-turbo-dev
  # asks the X display before Qt would end the process on one it cannot reach
  libxcb1-dev
  # sound output
  libsdl2-dev
  # SHA-256 of packed and installed files (libcrypto)
  libssl-dev
  # cpack -G DEB finds the package's library dependencies with dpkg-shlibdeps
  dpkg-dev
  # fonts for the texts that the build draws into pictures and that the windows show; Liberation
  # is Schollix's typeface, with Arial's metrics, and the demo package brings it along
  fonts-liberation fonts-dejavu-core
)

packages=(
  "${tool_packages[@]}"
  # tests, benchmarks, fuzzing and sanitizers
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  # a real window for screenshots and the game's X11 tests
  xvfb xauth
  # the installer's windows read as a screen reader reads them (AT-SPI), and keys pressed on a
  # private X server (XTEST), in the tests of a person at the screen
  at-spi2-core dbus-daemon python3-pyatspi libxcb-xtest0-dev
  # checks the game's desktop launcher
  desktop-file-utils
  # run the editors' syntax definitions for scripts in their own engines
  libkf5syntaxhighlighting-tools vim
  # checks the Debian package
  lintian
)

# Benchmark only, installed with `./setup.sh --bench`: the reference interpreter that
# bench/script compares nqscript with. Nothing builds, links or tests against it.
benchmark_packages=(lua5.4)
if [ "${1:-}" = "--bench" ]; then
  packages+=("${benchmark_packages[@]}")
elif [ "${1:-}" = "--tools" ]; then
  packages=("${tool_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
