#!/usr/bin/env bash
# Installs the build into a temporary prefix, then uses only what was installed: nqsp builds a
# package from an installed example file, nqscript checks a script, and installer --package
# runs the package unattended. Arguments: the cmake program and the build folder.
set -euo pipefail
cmake=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$work/usr" > "$work/install.log" || fail "cmake --install failed"
bin=$work/usr/bin
for program in installer nqsp nqscript deinstaller; do
  [ -x "$bin/$program" ] || fail "$program is not installed"
  [ -f "$work/usr/share/man/man1/$program.1.gz" ] || fail "the manual page of $program is not installed"
done
docs=$work/usr/share/doc/nirq
for file in README.md language.md packages.md platform.md examples/tour.nqs examples/setup.nqs; do
  [ -f "$docs/$file" ] || fail "$file is not installed"
done

"$bin/nqscript" --check "$docs/examples/tour.nqs" "$docs/examples/setup.nqs" \
  || fail "the installed examples do not pass the check"
"$bin/installer" --version | grep -q "^Nirq-Installer " || fail "installer --version"

mkdir -p "$work/paket"
printf "Hallo aus dem Paket\n" > "$work/paket/liesmich.txt"
printf "main() {\n  InstallFile('xml.binfiles.file[1].bin', 'C:\\\\Test\\\\liesmich.txt');\n  print('fertig');\n}\n" \
  > "$work/paket/setup.nqs"
"$bin/nqsp" build --strict --script "$work/paket/setup.nqs" \
  --file "liesmich=$work/paket/liesmich.txt" -o "$work/paket/test.nqsp" > /dev/null \
  || fail "the installed nqsp does not build the package"

# Nothing lies beside the installed installer: the package is the one --package names.
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
( cd "$work" && env HOME="$work/home" NIRQ_PREFIX="$work/prefix" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen \
    NIRQ_MESSAGES="$work/boxes.txt" "$bin/installer" --package paket/test.nqsp ) \
  || fail "the installed installer ended with status $?: $(cat "$work/boxes.txt" 2>/dev/null)"
[ "$(cat "$work/boxes.txt")" = "[Ausgabe] fertig" ] || fail "unexpected boxes: $(cat "$work/boxes.txt")"
cmp -s "$work/prefix/drive_c/Test/liesmich.txt" "$work/paket/liesmich.txt" \
  || fail "the package's file was not installed"
echo "install test: the installed programs build and run a package"
