#!/usr/bin/env bash
# Installs what the browser build and its test need beside the normal set-up: Debian's
# Emscripten and Chromium, the tools to fetch Debian's source packages (the libraries are built
# from them for the browser by scripts/web-libs.sh), and the browser test's npm packages in
# web/test/node_modules from its lockfile. Safe to run again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

# `apt-get source` needs source entries. Where the machine has none, each Debian package entry
# gets a twin for sources: the same archive, suites, components and key.
has_sources() {
    grep -Eqs '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' \
        /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources
}
if ! has_sources; then
    twin=/etc/apt/sources.list.d/nightmaze-sources
    entries=$(for f in /etc/apt/sources.list.d/*.sources; do
        [ -e "$f" ] && grep -q 'debian-archive-keyring' "$f" || continue
        sed -E 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb-src/' "$f"
        echo
    done)
    lines=$(for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -e "$f" ] || continue
        sed -nE 's/^[[:space:]]*deb[[:space:]]+(.*debian.*)$/deb-src \1/p' "$f"
    done)
    if [ -n "$entries" ]; then
        echo "$entries" | "${sudo_cmd[@]}" tee "$twin.sources" >/dev/null
    fi
    if [ -n "$lines" ]; then
        echo "$lines" | "${sudo_cmd[@]}" tee "$twin.list" >/dev/null
    fi
    "${sudo_cmd[@]}" apt-get update -q
fi

# dpkg-dev unpacks the sources; tcl runs SQLite's own generator of its one-file form.
bash "$root/scripts/setup.sh" emscripten chromium dpkg-dev xz-utils tcl

# The test's driver for the browser: npm's DevTools-protocol client, which brings no browser of
# its own; versions as the lockfile says.
if [ ! -d "$root/web/test/node_modules/puppeteer-core" ]; then
    (cd "$root/web/test" && npm ci --no-audit --no-fund --loglevel=error)
fi
