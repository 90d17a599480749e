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
  clang libclang-rt-14-dev clang-tidy cppcheck
  wixl osslsigncode openssl zlib1g-dev unzip
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
