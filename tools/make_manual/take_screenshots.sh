#!/bin/sh
# take_screenshots.sh FOLDER PROGRAM...: runs the window test programs at
# once, offscreen, each saving the pictures of its windows into FOLDER
# (emptied first). Fails when a program fails, with that program's output.
set -eu
folder=$1
shift
rm -rf "$folder"
mkdir -p "$folder"
logs=$(mktemp -d "${TMPDIR:-/tmp}/balnex-shots.XXXXXX")
trap 'rm -rf "$logs"' EXIT
started=""
for program in "$@"; do
  name=$(basename "$program")
  BALNEX_SCREENSHOT_DIR="$folder" QT_QPA_PLATFORM=offscreen "$program" >"$logs/$name.log" 2>&1 &
  started="$started $!:$name"
done
failed=0
for entry in $started; do
  if ! wait "${entry%%:*}"; then
    echo "take_screenshots: ${entry#*:} failed:" >&2
    cat "$logs/${entry#*:}.log" >&2
    failed=1
  fi
done
exit "$failed"
