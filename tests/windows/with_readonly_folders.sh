#!/usr/bin/env bash
# Runs a command with a copy of the program in a read-only program folder
# ("C:\Program Files\Tarvello Read-Only") and a read-only product list in the
# Windows folder ("C:\windows\Quenlow.ini", listing another product), both
# read-only bind mounts inside the test prefix: tests run as root, whom file
# modes refuse nothing, and a read-only mount refuses writes for real.
# Both are unmounted when the command ends, also when it fails or is stopped.
# usage: with_readonly_folders.sh PROGRAM_EXE COMMAND [ARGS...]
set -euo pipefail
exe=$1
shift
: "${WINEPREFIX:?run inside testenv.sh}"
area="${TARVELLO_TESTENV:?run inside testenv.sh}/readonly"
program_mount="$WINEPREFIX/drive_c/Program Files/Tarvello Read-Only"
list_mount="$WINEPREFIX/drive_c/windows/Quenlow.ini"

mounted() { findmnt -rn --mountpoint "$1" >/dev/null 2>&1; }
unmount_all() {
  for target in "$program_mount" "$list_mount"; do
    while mounted "$target"; do
      umount "$target" 2>/dev/null || umount -l "$target"
    done
  done
  rm -f "$list_mount"
  rmdir "$program_mount" 2>/dev/null || true
}

unmount_all # what an interrupted earlier run may have left
trap unmount_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

rm -rf "$area"
mkdir -p "$area/program" "$program_mount"
cp "$exe" "$area/program/Tarvello.exe"
printf '[Software]\r\nOther=\r\n[Software.Other]\r\nVersion=4.5\r\n' >"$area/Quenlow.ini"
: >"$list_mount"
mount --bind "$area/program" "$program_mount"
mount -o remount,ro,bind "$program_mount"
mount --bind "$area/Quenlow.ini" "$list_mount"
mount -o remount,ro,bind "$list_mount"

export TARVELLO_READONLY_FOLDERS=1
"$@"
