#!/usr/bin/env bash
# Mounts a small RAM disk of SIZE as the folder C:\NAME of the test prefix for as
# long as the command runs, and unmounts it afterwards, also when the command
# fails. The command sees the folder in TARVELLO_SMALL_DISK. Needs root.
# usage: with_small_disk.sh NAME SIZE COMMAND [ARGS...]
set -euo pipefail
source "$(dirname "$0")/small_disk.sh"
name=$1
size=$2
shift 2
trap unmount_small_disk EXIT
mount_small_disk "$name" "$size"
export TARVELLO_SMALL_DISK="C:\\$name\\"
"$@"
