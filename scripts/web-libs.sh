#!/usr/bin/env bash
# Builds the libraries the browser build links, for WebAssembly, from Debian's source packages:
# SDL2, SDL2_mixer (WAV only: every sound is made in code), zlib, FreeType and SDL2_ttf, Bullet
# (the collision and dynamics libraries only), SQLite and libpng (screenshots). Each library
# is built once into a cache outside the build tree and again only when its recipe here
# changes; the header-only libraries (GLM, nlohmann-json) are copied from the system's.
#
#   scripts/web-libs.sh        prints the folder the libraries are installed in
#
# The cache is $NIGHTMAZE_WEB_CACHE (default ~/.cache/nightmaze-web); compile jobs: $JOBS
# (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${NIGHTMAZE_WEB_CACHE:-$HOME/.cache/nightmaze-web}
jobs=${JOBS:-$(nproc)}
src=$cache/src
work=$cache/build
prefix=$cache/prefix
# Emscripten's JavaScript steps look for Debian's node modules (acorn) here.
export NODE_PATH=/usr/share/nodejs

# Size first: the download is what a phone on a slow network waits for.
cflags="-Oz -DNDEBUG"
mkdir -p "$src" "$work" "$prefix/include" "$prefix/lib"

# The unpacked Debian source of a package, fetched on first use; prints its folder.
source_of() {
    local package=$1 dir
    dir=$(find "$src" -maxdepth 1 -type d -name "$package-[0-9]*" | head -1)
    if [ -z "$dir" ]; then
        (cd "$src" && apt-get source -qq "$package" >&2)
        dir=$(find "$src" -maxdepth 1 -type d -name "$package-[0-9]*" | head -1)
    fi
    echo "$dir"
}

# Compiles C or C++ files in parallel into one static library in $prefix/lib.
#   archive NAME COMPILER "FLAGS" FILE...
archive() {
    local name=$1 cc=$2 flags=$3 objs=$work/$1
    shift 3
    rm -rf "$objs"
    mkdir -p "$objs"
    printf '%s\n' "$@" | FLAGS="$flags" OBJS="$objs" CC="$cc" xargs -P "$jobs" -I{} sh -c \
        'o="$OBJS/$(echo "{}" | tr / _).o"; $CC $FLAGS -c "{}" -o "$o"'
    rm -f "$prefix/lib/lib$name.a"
    emar rcs "$prefix/lib/lib$name.a" "$objs"/*.o
}

# Configures, builds and installs a library that has its own CMake build. The size flags are
# the build type's, so that the configure checks link unoptimised: quick to link, and most of
# SDL's set-up time is those checks.
#   with_cmake SOURCE_DIR NAME [cmake options...]
with_cmake() {
    local dir=$1 out=$work/$2
    shift 2
    rm -rf "$out"
    emcmake cmake -S "$dir" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS_MINSIZEREL="$cflags" "$@" >/dev/null
    cmake --build "$out" --parallel "$jobs" >/dev/null
    cmake --install "$out" >/dev/null
}

build_sdl2() {
    # Only what the game uses: no renderer (the game draws with GL itself), haptics, power,
    # sensors, threads or shared objects; the browser's own audio, video, events and gamepads.
    with_cmake "$(source_of libsdl2)" sdl2 -DSDL_CCACHE=OFF \
        -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
        -DSDL_RENDER=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF -DSDL_SENSOR=OFF \
        -DSDL_THREADS=OFF -DSDL_LOADSO=OFF -DSDL_DISKAUDIO=OFF -DSDL_OFFSCREEN=OFF
}

build_mixer() {
    local dir
    dir=$(source_of libsdl2-mixer)
    archive SDL2_mixer emcc "$cflags -DMUSIC_WAV -I$dir/include -I$prefix/include/SDL2 -I$dir/src -I$dir/src/codecs" \
        "$dir"/src/*.c "$dir"/src/codecs/{music_wav,mp3utils,load_aiff,load_voc}.c
    cp "$dir/include/SDL_mixer.h" "$prefix/include/SDL2/"
}

build_freetype() {
    # Its compressed fonts read through our zlib; no other format libraries.
    with_cmake "$(source_of freetype)" freetype -DBUILD_SHARED_LIBS=OFF \
        -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
        -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_ttf() {
    local dir
    dir=$(source_of libsdl2-ttf)
    archive SDL2_ttf emcc "$cflags -I$prefix/include/SDL2 -I$prefix/include/freetype2" \
        "$dir/SDL_ttf.c"
    cp "$dir/SDL_ttf.h" "$prefix/include/SDL2/"
}

build_bullet() {
    local dir
    dir=$(source_of bullet)
    archive BulletDynamics em++ "$cflags -I$dir/src" "$dir"/src/BulletDynamics/*/*.cpp
    archive BulletCollision em++ "$cflags -I$dir/src" "$dir"/src/BulletCollision/*/*.cpp
    archive LinearMath em++ "$cflags -I$dir/src" "$dir"/src/LinearMath/*.cpp
    rm -rf "$prefix/include/bullet"
    mkdir -p "$prefix/include/bullet"
    (cd "$dir/src" && find LinearMath BulletCollision BulletDynamics -name '*.h' \
        -exec cp --parents {} "$prefix/include/bullet/" \; &&
        cp btBulletCollisionCommon.h btBulletDynamicsCommon.h "$prefix/include/bullet/")
}

build_sqlite() {
    local dir out=$work/sqlite
    dir=$(source_of sqlite3)
    rm -rf "$out"
    mkdir -p "$out"
    # The one-file form of SQLite is generated from its sources by its own native tools.
    (cd "$out" && "$dir/configure" --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null)
    # One thread, no extensions loaded at run time; the file lives in the browser's memory and
    # is mirrored to its persistent storage, so there is no shared memory for a WAL index: the
    # store's journal is a plain rollback journal there.
    archive sqlite3 emcc "$cflags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
        -DSQLITE_OMIT_WAL -DSQLITE_OMIT_DEPRECATED -DSQLITE_DEFAULT_MEMSTATUS=0" "$out/sqlite3.c"
    cp "$out/sqlite3.h" "$prefix/include/"
}

build_zlib() {
    local dir
    dir=$(source_of zlib)
    archive z emcc "$cflags -DHAVE_UNISTD_H" "$dir"/{adler32,compress,crc32,deflate,infback,inffast,inflate,inftrees,trees,uncompr,zutil}.c
    cp "$dir/zlib.h" "$dir/zconf.h" "$prefix/include/"
}

build_png() {
    local dir
    dir=$(source_of libpng1.6)
    mkdir -p "$work/png-config"
    cp "$dir/scripts/pnglibconf.h.prebuilt" "$work/png-config/pnglibconf.h"
    archive png emcc "$cflags -I$work/png-config -I$prefix/include -DPNG_ARM_NEON_OPT=0" \
        "$dir"/{png,pngerror,pngget,pngmem,pngpread,pngread,pngrio,pngrtran,pngrutil,pngset,pngtrans,pngwio,pngwrite,pngwtran,pngwutil}.c
    cp "$dir/png.h" "$dir/pngconf.h" "$work/png-config/pnglibconf.h" "$prefix/include/"
}

build_headers() {
    rm -rf "$prefix/include/glm" "$prefix/include/nlohmann"
    cp -r /usr/include/glm /usr/include/nlohmann "$prefix/include/"
}

# Builds a library unless the cache already holds it built by this very recipe.
for lib in sdl2 mixer zlib freetype ttf bullet sqlite png headers; do
    stamp=$prefix/.built-$lib
    recipe=$( (declare -f "build_$lib" archive with_cmake source_of; echo "$cflags") | sha1sum | cut -c1-16)
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ]; then
        continue
    fi
    start=$SECONDS
    "build_$lib"
    echo "$recipe" >"$stamp"
    echo "web library $lib built in $((SECONDS - start)) s with $jobs jobs" >&2
done
echo "$prefix"
