#!/usr/bin/env bash
# Follows docs/tutorial.md as a new author would: in an empty folder, with the built tools on
# PATH, every fenced block in order. "```sh" blocks run as commands in one shell session (a
# command that fails stops the test); "```LANG FILE" blocks are files the author saves; an
# "```output" block after commands is what they must print.
# Arguments: the tutorial and the folder of the built programs.
set -euo pipefail
tutorial=$1
bin=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/author" "$work/out"

awk -v out="$work/out" '
  function heredoc(target) {
    printf "cat > %s <<'"'"'TUTORIAL_END'"'"'\n%sTUTORIAL_END\n", target, body
  }
  /^```/ && !inside { inside = 1; info = substr($0, 4); body = ""; start = NR; next }
  /^```$/ && inside {
    inside = 0
    split(info, words, " ")
    if (info == "sh") {
      ++step
      printf "step=%d; line=%d\nexec 1>\"%s/%d\" 2>&1\n%sexec 1>&3 2>&4\n", step, start, out, step, body
    } else if (info == "output") {
      heredoc("\"" out "/" step ".expected\"")
      printf "diff -u \"%s/%d.expected\" \"%s/%d\" || { echo \"tutorial.md:%d: the commands at line $line printed something else\"; exit 1; }\n", out, step, out, step, start
    } else if (words[2] != "") {
      heredoc("\"" words[2] "\"")
    }
    next
  }
  inside { body = body $0 "\n" }
' "$tutorial" > "$work/steps.sh"
grep -q '^step=' "$work/steps.sh" || { echo "tutorial test: no commands found in $tutorial"; exit 1; }

cd "$work/author"
export PATH="$bin:$PATH"
exec 3>&1 4>&2
set -E
trap 'status=$?; exec 1>&3 2>&4; echo "tutorial.md:$line: a command ended with status $status after printing:"; cat "$work/out/$step"; exit 1' ERR
source "$work/steps.sh"
echo "tutorial test: all $step steps of the tutorial ran as shown"
