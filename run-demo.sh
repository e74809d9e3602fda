#!/usr/bin/env bash
# Sets up the machine, builds everything and runs the main job: the installer on the demo
# package build/bin/setup.nqsp. The demo installs into a sandbox below build/demo, not into
# your home folder. Without a display it runs offscreen and unattended, and prints what happened.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake -S . -B build -G Ninja
cmake --build build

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
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "== No display: the installer runs offscreen; its questions are answered with yes."
  export QT_QPA_PLATFORM=offscreen NIRQ_MESSAGES="$demo/boxes.txt"
fi

status=0
build/bin/installer || status=$?
sleep 0.5  # the demo program that the installer may start writes its greeting meanwhile

if [ -f "$demo/boxes.txt" ]; then
  echo "== Message boxes"
  cat "$demo/boxes.txt"
fi
echo "== Files in the sandbox $demo"
(cd "$demo" && find home prefix -type f | sort)
uninstall_data="$demo/home/.local/opt/Nirq-Demo/deinstall.dat"
if [ -f "$uninstall_data" ]; then
  echo "== Uninstall data (Windows-1252, CR LF)"
  iconv -f WINDOWS-1252 -t UTF-8 "$uninstall_data" | tr -d '\r'
fi
echo "== The installer ended with status $status"
exit "$status"
