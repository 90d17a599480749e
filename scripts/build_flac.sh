#!/usr/bin/env bash
# Builds libFLAC for the MinGW-w64 target from Debian's own source package of
# flac, once: `apt-get source flac` (source entries enabled by setup.sh) into
# DEPS_DIR/flac, built static and for size, installed into DEPS_DIR/flac/mingw.
# A second call, or one from another build folder, finds it there and returns.
# The Windows build's configure step runs this (cmake/flac.cmake).
# usage: scripts/build_flac.sh DEPS_DIR TOOLCHAIN_FILE
set -euo pipefail
deps=$(realpath -m "$1")
toolchain=$(realpath "$2")
top="$deps/flac"
prefix="$top/mingw"
stamp="$prefix/built"
# A change of this recipe builds it again.
recipe=$(sha256sum "$0" | cut -d' ' -f1)

mkdir -p "$top"
# Two builds configuring at once (the windows preset and the packages) share it.
exec 9>"$top/lock"
flock 9
[ "$(cat "$stamp" 2>/dev/null)" = "$recipe" ] && exit 0

rm -rf "$top/source" "$top/build" "$prefix"
mkdir -p "$top/source"
(cd "$top/source" && apt-get source -q flac) || {
  echo "apt-get source flac failed: scripts/setup.sh enables Debian's source entries" >&2
  exit 1
}
source_dir=$(find "$top/source" -mindepth 1 -maxdepth 1 -type d -name 'flac-*' | head -n 1)
[ -n "$source_dir" ] || { echo "no flac source folder in $top/source" >&2; exit 1; }
version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)

# Static, for size: every function and datum in a section of its own so that the
# program's link keeps only what the encoder reaches. No Ogg, programs, C++
# library, tests or documents; no stack protector (it would bring libssp along).
# No AVX2 and FMA variants: the SSE4.1 ones encode far faster than needed, in
# a tenth of the room. Link-time optimisation: the program's link (with -flto)
# optimises the encoder's code as one, and the objects carry ordinary code as
# well for links without it (the tests). No unwind tables: no C++ exception
# passes through the encoder (its callbacks do not throw), and they are a
# tenth of its size. Its own -Winline would fill the program's link with notes
# on functions left out of line for size.
cmake -S "$source_dir" -B "$top/build" -G "Unix Makefiles" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_C_FLAGS="-ffunction-sections -fdata-sections -flto -ffat-lto-objects -fno-asynchronous-unwind-tables -Wno-inline" \
  -DCMAKE_AR="$(command -v x86_64-w64-mingw32-gcc-ar-posix)" \
  -DCMAKE_RANLIB="$(command -v x86_64-w64-mingw32-gcc-ranlib-posix)" -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DBUILD_SHARED_LIBS=OFF -DWITH_OGG=OFF -DWITH_AVX=OFF -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF \
  -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF \
  -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF -DINSTALL_PKGCONFIG_MODULES=OFF \
  -DINSTALL_CMAKE_CONFIG_MODULE=OFF >"$top/configure.log" 2>&1 || {
  cat "$top/configure.log" >&2
  exit 1
}
cmake --build "$top/build" -j2 --target FLAC >"$top/build.log" 2>&1 || { cat "$top/build.log" >&2; exit 1; }
cmake --install "$top/build" --component Unspecified >>"$top/build.log" 2>&1 || {
  cat "$top/build.log" >&2
  exit 1
}
cp "$source_dir/COPYING.Xiph" "$prefix/COPYING.Xiph"
echo "$version" >"$prefix/version"
echo "$recipe" >"$stamp"
echo "libFLAC $version built for MinGW-w64 in $prefix"
