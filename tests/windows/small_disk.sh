# Sourced by the wrappers that give a test a small disk: a RAM disk (tmpfs)
# mounted as a folder of the test prefix's drive C:.

small_disk_dir=""

# Mounts a tmpfs of SIZE (as mount takes it: 3m, 464k) as C:\NAME; the Linux
# path of the mount point is in small_disk_dir. Needs root.
mount_small_disk() {
  small_disk_dir="${WINEPREFIX:?run inside testenv.sh}/drive_c/$1"
  mkdir -p "$small_disk_dir"
  mountpoint -q "$small_disk_dir" && umount "$small_disk_dir" # left by a run that was killed
  mount -t tmpfs -o "size=$2" tmpfs "$small_disk_dir"
}

# Unmounts and removes what mount_small_disk made; nothing when it made nothing.
unmount_small_disk() {
  [ -n "$small_disk_dir" ] || return 0
  umount "$small_disk_dir" 2>/dev/null || umount -l "$small_disk_dir" || true
  rmdir "$small_disk_dir" 2>/dev/null || true
  small_disk_dir=""
}
