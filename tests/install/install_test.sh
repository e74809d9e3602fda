#!/usr/bin/env bash
# Installs the build into a temporary prefix, then uses only what was installed: every program
# answers --version, the README, the manual pages and --help name only files that are there, the
# example package rebuilds as the README shows, nqsp builds a package, nqscript checks a script,
# installer --package runs the package unattended, and the installed game plays by itself from a
# folder it cannot write. Arguments: the cmake program and the build folder.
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
for file in README.md language.md tutorial.md packages.md platform.md examples/tour.nqs \
            examples/schollix/setup.nqs examples/schollix/klicks.txt examples/schollix/setup/titel.bmp; do
  [ -f "$docs/$file" ] || fail "$file is not installed"
done
for file in org.kde.syntax-highlighting/syntax/nqs.xml vim/vimfiles/syntax/nqs.vim vim/vimfiles/ftdetect/nqs.vim; do
  [ -f "$work/usr/share/$file" ] || fail "the editors' $file is not installed"
done

"$bin/nqscript" --check "$docs/examples/tour.nqs" "$docs/examples/schollix/setup.nqs" \
  || fail "the installed examples do not pass the check"
"$bin/installer" --version | grep -qx "Nirq-Installer 2\.[0-9]*" || fail "installer --version"
for program in nqsp nqscript deinstaller; do
  "$bin/$program" --version | grep -qx "$program (Nirq) 2\.[0-9]*" || fail "$program --version"
done

# What the installed texts name exists: files below the prefix in the manual pages and --help,
# and in the README the documents and examples beside it; nothing names the source tree.
named_paths() { grep -o "$work/usr/[^ \"\`]*" | sed 's/[.,;:)]*$//' | sort -u; }
for program in installer nqsp nqscript deinstaller; do
  for path in $("$bin/$program" --help | named_paths) $(gzip -dc "$work/usr/share/man/man1/$program.1.gz" | named_paths); do
    [ -e "$path" ] || fail "$program names $path, which is not installed"
  done
done
readme=$docs/README.md
if grep -n -E 'build/|docs/|source tree' "$readme"; then
  fail "the installed README names the source tree"
fi
for path in $(named_paths < "$readme") \
            $(grep -o '`[A-Za-z0-9_./-]*\.md`' "$readme" | tr -d '`' | sed "s|^|$docs/|") \
            $(grep -o '`examples/[A-Za-z0-9_./-]*`' "$readme" | tr -d '`' | sed "s|^|$docs/|"); do
  [ -e "$path" ] || fail "the installed README names $path, which is not installed"
done

# The example package rebuilds from the installed copy with the installed tools, as the README
# shows, and installs Schollix unattended.
mkdir -p "$work/author" "$work/home/Spiele" "$work/runtime"
chmod 700 "$work/runtime"
sed -n '/^```sh rebuild-example$/,/^```$/{/^```/d;p}' "$readme" > "$work/rebuild.sh"
[ -s "$work/rebuild.sh" ] || fail "the README shows no commands that rebuild the example"
( cd "$work/author" && PATH="$bin:$PATH" bash -euo pipefail "$work/rebuild.sh" > "$work/rebuild.log" 2>&1 ) \
  || fail "the example does not rebuild as the README shows: $(cat "$work/rebuild.log")"
( cd "$work/author/schollix-setup" && env HOME="$work/home" NIRQ_PREFIX="$work/prefix" \
    XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime" \
    QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy NIRQ_MESSAGES="$work/example-boxes.txt" NIRQ_CLICKS=klicks.txt \
    NIRQ_FOLDER="$work/home/Spiele" "$bin/installer" --package setup.nqsp ) \
  || fail "the rebuilt example ended with status $?: $(cat "$work/example-boxes.txt" 2>/dev/null)"
for file in schollix sounds/ende.wav hilfe/titel.jpg deinstaller deinstall.dat; do
  [ -f "$work/home/Spiele/Schollix/$file" ] || fail "the rebuilt example did not install $file"
done
rm -rf "$work/home" "$work/prefix"

mkdir -p "$work/paket"
printf "Hallo aus dem Paket\n" > "$work/paket/liesmich.txt"
printf "main() {\n  InstallFile('xml.binfiles.file[1].bin', 'C:\\\\Test\\\\liesmich.txt');\n  print('fertig');\n}\n" \
  > "$work/paket/setup.nqs"
"$bin/nqsp" build --strict --script "$work/paket/setup.nqs" \
  --file "liesmich=$work/paket/liesmich.txt" -o "$work/paket/test.nqsp" > /dev/null \
  || fail "the installed nqsp does not build the package"

# Nothing lies beside the installed installer: the package is the one --package names.
mkdir -p "$work/home"
( cd "$work" && env HOME="$work/home" NIRQ_PREFIX="$work/prefix" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen \
    NIRQ_MESSAGES="$work/boxes.txt" "$bin/installer" --package paket/test.nqsp ) \
  || fail "the installed installer ended with status $?: $(cat "$work/boxes.txt" 2>/dev/null)"
[ "$(cat "$work/boxes.txt")" = "[Ausgabe] fertig" ] || fail "unexpected boxes: $(cat "$work/boxes.txt")"
cmp -s "$work/prefix/drive_c/Test/liesmich.txt" "$work/paket/liesmich.txt" \
  || fail "the package's file was not installed"
# The game: its folder with sounds and help, the link in bin/, launcher, icon, manual page.
game=$work/usr/lib/schollix
[ "$(readlink "$bin/schollix")" = "../lib/schollix/schollix" ] || fail "bin/schollix does not link to the game"
for file in schollix schollix.html schollix.png hilfe/stGold.png hilfe/titel.jpg sounds/big_explosion.wav \
            sounds/hihatcl.wav sounds/kasseklingelt.wav sounds/stein.wav sounds/nextlevel.wav sounds/ende.wav \
            sounds/lachen.wav sounds/highscore.wav; do
  [ -f "$game/$file" ] || fail "schollix's $file is not installed"
done
[ -f "$work/usr/share/applications/schollix.desktop" ] || fail "the game's launcher is not installed"
[ -f "$work/usr/share/icons/hicolor/128x128/apps/schollix.png" ] || fail "the game's icon is not installed"
[ -f "$work/usr/share/man/man6/schollix.6.gz" ] || fail "the manual page of schollix is not installed"
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$work/usr/share/applications/schollix.desktop" || fail "the game's launcher is not valid"
fi
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin/schollix" --help | grep -q "^Aufruf: schollix" \
  || fail "schollix --help needs no display"
# As in /usr, the game's folder is not writable: the highscore goes to the user's data folder
# (root may write anyway, and keeps it beside the game).
chmod -R a-w "$game"
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
highscore=$work/home/.local/share/schollix/highscore.dat
[ "$(id -u)" -ne 0 ] || highscore=$game/highscore.dat
( cd "$work" && env HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/runtime" \
    QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy NIRQ_MESSAGES="$work/game-boxes.txt" \
    "$bin/schollix" --autoplay 2 --seed 5 > "$work/game.txt" ) \
  || fail "the installed game ended with status $?: $(cat "$work/game-boxes.txt" 2>/dev/null)"
[ ! -s "$work/game-boxes.txt" ] || fail "the installed game showed boxes: $(cat "$work/game-boxes.txt")"
grep -qF "Highscore ($highscore):" "$work/game.txt" \
  || fail "the highscore is not in $highscore: $(cat "$work/game.txt")"
[ -f "$highscore" ] || fail "the highscore was not saved"

echo "install test: the installed programs answer, name what is installed, rebuild the example, build and run a package, and the installed game plays"
