#!/usr/bin/env bash
# Sets up the machine, builds what the demo needs and runs the main job: the installer sets up the game
# Schollix from the demo package (build/bin/setup.nqsp, made from examples/schollix), and the
# installed game starts and plays. Everything happens in a sandbox below build/demo, not in your
# home folder. Without a display the installer runs offscreen and clicks through its pages by
# itself (examples/schollix/klicks.txt), the installed game plays by itself for a while, and the
# script prints what happened.
set -euo pipefail
cd "$(dirname "$0")"
# Only the Debian packages and the programs that the demo needs. The tests, benchmarks and
# galleries are ./run-tests.sh's: it switches them on in the same build folder and builds them.
./setup.sh --tools
if [ -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja
else
  # Release: without debug information the first build takes about a quarter less time.
  cmake -S . -B build -G Ninja -DNIRQ_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
fi
cmake --build build --target installer demo_package

demo=$PWD/build/demo
rm -rf "$demo"
mkdir -p "$demo/home"
# The display stays reachable when HOME changes.
if [ -z "${XAUTHORITY:-}" ] && [ -f "$HOME/.Xauthority" ]; then
  export XAUTHORITY="$HOME/.Xauthority"
fi
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  mkdir -m 700 "$demo/runtime"
  export XDG_RUNTIME_DIR="$demo/runtime"
fi
export NIRQ_PREFIX="$demo/prefix" HOME="$demo/home"
export XDG_DATA_HOME="$demo/home/.local/share" XDG_CONFIG_HOME="$demo/home/.config"
unattended=no
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  unattended=yes
  echo "== No display: the installer runs offscreen and clicks through its pages by itself;"
  echo "   the folder dialog answers $HOME/Spiele, questions are answered with yes."
  mkdir -p "$HOME/Spiele"
  export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy NIRQ_MESSAGES="$demo/boxes.txt"
  export NIRQ_CLICKS="$PWD/examples/schollix/klicks.txt" NIRQ_FOLDER="$HOME/Spiele"
fi

# As a download would have it: the installer and its package in a folder of their own.
download="$demo/download"
mkdir -p "$download"
cp build/bin/installer build/bin/setup.nqsp "$download/"
status=0
"$download/installer" || status=$?

if [ -f "$demo/boxes.txt" ]; then
  echo "== Message boxes of the installer"
  cat "$demo/boxes.txt"
fi
echo "== The installer ended with status $status"
game=$(find "$HOME" -path '*/Schollix/schollix' -type f -print -quit)
if [ -z "$game" ]; then
  echo "== Schollix was not installed."
  exit "$status"
fi
folder=$(dirname "$game")
echo "== Schollix is installed in $folder"
(cd "$folder" && find . -type f | sort)
echo "== Launchers"
find "$HOME" -name 'Schollix.desktop' | sort
echo "== Uninstall data (Windows-1252, CR LF)"
iconv -f WINDOWS-1252 -t UTF-8 "$folder/deinstall.dat" | tr -d '\r'

if [ "$unattended" = yes ]; then
  echo "== The installed game starts offscreen and plays by itself for 30 seconds"
  NIRQ_MESSAGES="$demo/game-boxes.txt" "$game" --autoplay 30 --seed 2004 || status=$?
  if [ -s "$demo/game-boxes.txt" ]; then
    echo "== Message boxes of the game"
    cat "$demo/game-boxes.txt"
  fi
else
  echo "== Start Schollix again from the applications menu of the sandbox, or with"
  echo "   HOME=$HOME $game"
fi
exit "$status"
