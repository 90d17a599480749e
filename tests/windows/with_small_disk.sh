#!/usr/bin/env bash
# Mounts a small RAM disk of SIZE as the folder C:\NAME of the test prefix for as
# long as the command runs, and unmounts it afterwards, also when the command
# fails. The command sees the folder in TARVELLO_SMALL_DISK. Needs root.
# usage: with_small_disk.sh NAME SIZE COMMAND [ARGS...]
set -euo pipefail
name=$1
size=$2
shift 2
mountpoint="${WINEPREFIX:?run inside testenv.sh}/drive_c/$name"
mkdir -p "$mountpoint"
mountpoint -q "$mountpoint" && umount "$mountpoint" # left by a run that was killed
mount -t tmpfs -o size="$size" tmpfs "$mountpoint"
cleanup() {
  umount "$mountpoint" 2>/dev/null || umount -l "$mountpoint"
  rmdir "$mountpoint"
}
trap cleanup EXIT
export TARVELLO_SMALL_DISK="C:\\$name\\"
"$@"
