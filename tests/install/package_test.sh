#!/usr/bin/env bash
# The Debian package as a player gets it: built by CPack, with the libraries the program links
# and the ones SDL opens at run time among its declared dependencies, then installed with
# apt-get into a clean Debian 12 root (which must pull every dependency in from the archive)
# and started there headless to its first maze frame, with a screenshot drawn by Mesa.
#
# The clean root is a minimal Debian 12 made by debootstrap once per machine and kept as a
# tarball in NM_PACKAGE_CACHE (default ~/.cache/nightmaze-package-test), with the downloaded
# packages beside it; each run unpacks a fresh root from it. Needs root (chroot and mounts);
# the archive is the host's own apt source.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The package itself, and what it declares.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >/dev/null
debs=("$work"/pkg/nightmaze_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || fail "cpack made no package"
depends=$(dpkg-deb -f "$deb" Depends)
for p in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libgles2 libbullet libsqlite3-0 \
    libpng16-16 libfontconfig1 libegl1 libegl-mesa0 libgl1-mesa-dri fonts-dejavu-core; do
    case ", $depends" in
    *", $p"*) ;;
    *) fail "the package does not declare $p: $depends" ;;
    esac
done
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/nightmaze ./usr/share/nightmaze/scenes/catalogue.json \
    ./usr/share/applications/nightmaze.desktop; do
    grep -q " $f\$" <<<"$contents" || fail "the package lacks $f"
done
echo "package $(basename "$deb"): Depends: $depends"

if [ "$(id -u)" -ne 0 ] || ! command -v debootstrap >/dev/null; then
    rm -rf "$work"
    echo "SKIPPED: the clean Debian 12 root needs root and debootstrap (scripts/setup.sh)"
    exit 77
fi

root=$work/root
cleanup() {
    for m in "$root/var/cache/apt/archives" "$root/proc"; do
        mountpoint -q "$m" && umount "$m"
    done
    rm -rf "$work"
}
trap cleanup EXIT

# The host's own Debian archive, as its apt reaches it.
mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(TARGET_OF)' |
    awk '$2 == "bookworm" && $3 == "deb" {print $1; exit}')
[ -n "$mirror" ] || fail "no bookworm source in the host's apt configuration"

cache=${NM_PACKAGE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/nightmaze-package-test}
mkdir -p "$cache/archives/partial"
# One run at a time per machine: the downloaded packages and their apt lock are shared.
exec 9>"$cache/lock"
flock 9
if [ ! -f "$cache/bookworm-minbase.tar" ]; then
    echo "making the Debian 12 root once (debootstrap --variant=minbase) in $cache"
    debootstrap --variant=minbase bookworm "$work/template" "$mirror" >"$work/debootstrap.log" 2>&1 ||
        fail "debootstrap: $(tail -5 "$work/debootstrap.log")"
    tar -C "$work/template" -cf "$cache/bookworm-minbase.tar.part" .
    mv "$cache/bookworm-minbase.tar.part" "$cache/bookworm-minbase.tar"
    rm -rf "$work/template"
fi
mkdir -p "$root"
tar -C "$root" -xf "$cache/bookworm-minbase.tar"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The host's settings for reaching the archive (a snapshot's dates, a proxy), nothing else.
apt-config dump | grep -E '^Acquire::(Check-Valid-Until|Check-Date|https?::Proxy) ' >"$root/etc/apt/apt.conf.d/50host-acquire" || true
echo "deb $mirror bookworm main" >"$root/etc/apt/sources.list"
mount -t proc proc "$root/proc"
mount --bind "$cache/archives" "$root/var/cache/apt/archives"
cp "$deb" "$root/tmp/"

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }
in_root apt-get update -q >"$work/apt.log" 2>&1 || fail "apt-get update: $(tail -5 "$work/apt.log")"
in_root DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "/tmp/$(basename "$deb")" >>"$work/apt.log" 2>&1 ||
    fail "apt-get install of the package: $(tail -20 "$work/apt.log")"

cat >"$root/tmp/first_frame.scn" <<'SCN'
frames 1
expect-scene 1
expect-active "Player" true
SCN
out=$(in_root /usr/bin/nightmaze --headless --scene 1 --prefs /tmp/p.sqlite \
    --script /tmp/first_frame.scn --screenshot /tmp/first.png 2>&1) ||
    fail "the packaged game did not start in the clean root: $out"
[ -s "$root/tmp/first.png" ] || fail "no screenshot from the packaged game: $out"
case $out in
*"ok: 2 expectations"*) echo "the packaged game reached its first maze frame in a clean Debian 12: $out" ;;
*) fail "the first maze frame's checks did not run: $out" ;;
esac
