#!/usr/bin/env bash
# The installed game plays from its own share/nightmaze: installed into a temporary prefix, it
# starts headless to its first maze frame with the checkout's data hidden (a mount namespace
# lays empty folders over the checkout's scenes/ and config/), and with its own data taken away
# it stops naming where it looked rather than finding the checkout.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/nightmaze share/nightmaze/scenes/catalogue.json share/nightmaze/config/settings.json \
    share/applications/nightmaze.desktop share/icons/hicolor/scalable/apps/nightmaze.svg; do
    [ -f "$prefix/$f" ] || fail "cmake --install left out $f"
done
for dir in "$src" "$(cd "$build" && pwd)"; do
    if grep -qF "$dir" "$prefix/bin/nightmaze"; then
        fail "the installed program holds the build machine's path $dir"
    fi
done

cat >"$work/first_frame.scn" <<'SCN'
frames 1
expect-scene 1
expect-active "Player" true
SCN
game=(env -u NIGHTMAZE_DATA "$prefix/bin/nightmaze" --headless --scene 1 --prefs "$work/p.sqlite"
      --script "$work/first_frame.scn")
cd "$work"

# Its own data taken away, the installed game finds none: it never falls back to the checkout.
mv "$prefix/share/nightmaze" "$prefix/share/nightmaze.away"
set +e
out=$("${game[@]}" 2>&1)
code=$?
set -e
mv "$prefix/share/nightmaze.away" "$prefix/share/nightmaze"
[ "$code" -eq 3 ] || fail "without its data the installed game exited $code, not 3: $out"
case $out in
*"$prefix/share/nightmaze"*NIGHTMAZE_DATA*) ;;
*) fail "without its data the message names neither its folder nor NIGHTMAZE_DATA: $out" ;;
esac

# The checkout's data out of reach: empty folders laid over it, in a mount namespace of the
# test's own (as root, or as a user mapped to root where user namespaces are allowed).
hide() {
    mount -t tmpfs nm-hidden "$1/scenes" && mount -t tmpfs nm-hidden "$1/config" &&
        [ ! -e "$1/scenes/catalogue.json" ]
}
if ! unshare --mount --map-root-user true 2>/dev/null; then
    echo "SKIPPED: hiding the checkout's data needs a mount namespace (root, or user namespaces)"
    exit 77
fi
export -f hide
out=$(unshare --mount --map-root-user --propagation private \
    bash -c 'hide "$1" && shift && exec "$@"' hide "$src" "${game[@]}" 2>&1) ||
    fail "the installed game did not reach its first maze frame: $out"
case $out in
*"ok: 2 expectations"*) echo "the installed game reached its first maze frame: $out" ;;
*) fail "the first maze frame's checks did not run: $out" ;;
esac
