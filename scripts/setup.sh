#!/usr/bin/env bash
# Installs what building and testing Tarvello needs on Debian 12; quick when
# everything is there already.
set -euo pipefail

packages=(
  cmake make g++ python3 git ca-certificates
  googletest libgtest-dev libgmock-dev
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
  wine wine64 fonts-wine fonts-dejavu-core fonts-dejavu-extra
  xvfb x11-utils procps imagemagick xdotool
  pulseaudio pulseaudio-utils sox
  clang-format nsis zip
  clang libclang-rt-14-dev clang-tidy cppcheck python3-clang
  wixl osslsigncode openssl zlib1g-dev unzip
  libflac-dev flac espeak-ng dpkg-dev
)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

# The Windows build makes libFLAC from Debian's source package (apt-get source
# flac, scripts/build_flac.sh), which needs the source entries of bookworm.
sources=/etc/apt/sources.list.d/tarvello-deb-src.sources
updated=false
if [ ! -f "$sources" ]; then
  $sudo tee "$sources" >/dev/null <<'ENTRIES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
ENTRIES
  $sudo apt-get update -q
  updated=true
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
$updated || $sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
