#!/usr/bin/env bash
# Runs one scenario test: each file given is a run of the game, headless, on one shared store.
# A file may begin with "# args: FLAGS" (extra command-line flags) and "# exit: N" (the exit
# code that run must end with; 0 when not given). "# folder: NAME" makes a folder NAME in the
# run's work folder before the run, and "# file: NAME TEXT" writes TEXT there (printf's
# escapes, \t and \n, are read): the purchase record of an account, or a folder in its place.
set -u
game=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for script in "$@"; do
    args=$(sed -n 's/^# args: //p' "$script" | head -n 1)
    want=$(sed -n 's/^# exit: //p' "$script" | head -n 1)
    want=${want:-0}
    while read -r name; do
        mkdir -p "$work/$name"
    done < <(sed -n 's/^# folder: //p' "$script")
    while read -r name text; do
        # shellcheck disable=SC2059
        printf "$text" > "$work/$name"
    done < <(sed -n 's/^# file: //p' "$script")
    echo "== $(basename "$script")"
    # shellcheck disable=SC2086
    "$game" --headless --prefs "$work/prefs.sqlite" --log "$work/log.txt" $args --script "$script"
    code=$?
    if [ "$code" -ne "$want" ]; then
        echo "$(basename "$script"): exit code $code, expected $want"
        status=1
        break
    fi
done
exit $status
