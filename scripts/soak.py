#!/usr/bin/env python3
"""Crash-safety soak of the preference store.

Each round starts the game headless on one store file with a script that writes preferences
every frame (a sequence number, one of KEYS keys in turn, a string) and prints the store every
few frames; the round is killed with SIGKILL at a random moment. The store is then opened by the
game (which must not find it unreadable) and checked with SQLite's integrity check, and every
value written at least two seconds before the kill must be there with its last value (or a later
one). Rounds continue on the same store, so a round also starts from a killed one.

    scripts/soak.py --game build/nightmaze --kills 1000 [--seed N] [--keys 20] [--dir DIR]

Prints one line per round that went wrong and a summary; exits 1 when any did.
"""

import argparse
import json
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

GRACE = 2.0  # seconds a value may take to reach the disk
FRAMES = 400000  # frames per round: more than any round runs before its kill
DUMP_EVERY = 10


def round_script(path, base, keys):
    lines = []
    for n in range(base, base + FRAMES):
        lines.append(f'set-pref soak.seq int {n}\nset-pref soak.k{n % keys} int {n}\n'
                     f'set-pref soak.s string "v{n}"\n')
        if n % DUMP_EVERY == 0:
            lines.append("dump-prefs\n")
        lines.append("frames 1\n")
    Path(path).write_text("".join(lines))


def stored(game, store, folder):
    """The store as the game reads it, or the reason it could not."""
    script = folder / "read.scn"
    script.write_text("dump-prefs\n")
    r = subprocess.run([game, "--headless", "--prefs", str(store), "--script", str(script)],
                       capture_output=True, text=True, timeout=60)
    if r.returncode != 0 or "unreadable" in r.stderr or "moved aside" in r.stderr:
        return None, f"game exit {r.returncode}: {r.stderr.strip()}"
    return json.loads(r.stdout.splitlines()[0]), None


def integrity(store):
    db = sqlite3.connect(f"file:{store}?mode=ro", uri=True)
    try:
        return db.execute("PRAGMA integrity_check").fetchone()[0]
    finally:
        db.close()


def run_round(game, store, folder, base, keys, rng):
    """Runs and kills one round; returns (problems, killed)."""
    script = folder / "round.scn"
    round_script(script, base, keys)
    # The maze: its frames cost what a run's frames cost, so a round outlasts its kill.
    proc = subprocess.Popen([game, "--headless", "--scene", "1", "--prefs", str(store), "--script",
                             str(script)],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    seen = []  # (arrival time, seq) of each printed store
    started = threading.Event()

    def read():
        for line in proc.stdout:
            if line.startswith("{"):
                seq = json.loads(line)["soak.seq"]["value"]
                seen.append((time.monotonic(), seq))
                started.set()

    reader = threading.Thread(target=read)
    reader.start()
    if not started.wait(60):
        proc.kill()
        reader.join()
        return ["the round printed nothing"], False
    time.sleep(rng.uniform(0.5, 4.0))
    kill_time = time.monotonic()
    proc.send_signal(signal.SIGKILL)
    proc.wait()
    reader.join()
    killed = proc.returncode == -signal.SIGKILL

    problems = []
    values, error = stored(game, store, folder)
    if error:
        return [error], killed
    check = integrity(store)
    if check != "ok":
        problems.append(f"integrity check: {check}")
    settled = [seq for at, seq in seen if at <= kill_time - GRACE]
    if not settled:
        return problems, killed
    n0 = settled[-1]
    last = seen[-1][1] + DUMP_EVERY  # nothing later than this was written

    def check_int(key, at_least):
        entry = values.get(key)
        if entry is None or entry["type"] != "int":
            problems.append(f"{key} missing (wanted {at_least} or later)")
        elif not at_least <= entry["value"] <= last:
            problems.append(f"{key} = {entry['value']}, wanted {at_least}..{last}")
        return entry["value"] if entry else None

    check_int("soak.seq", n0)
    for j in range(keys):
        # The last write of key j at or before n0.
        want = n0 - ((n0 - j) % keys)
        v = check_int(f"soak.k{j}", want)
        if v is not None and v % keys != j:
            problems.append(f"soak.k{j} = {v} was never written to that key")
    s = values.get("soak.s", {}).get("value", "")
    if not (s.startswith("v") and s[1:].isdigit() and n0 <= int(s[1:]) <= last):
        problems.append(f"soak.s = {s!r}, wanted v{n0} or later")
    return problems, killed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True)
    parser.add_argument("--kills", type=int, default=20)
    parser.add_argument("--keys", type=int, default=20)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--dir", default=None, help="folder for the store (default: a new one)")
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    folder = Path(args.dir or tempfile.mkdtemp(prefix="nm_soak_"))
    folder.mkdir(parents=True, exist_ok=True)
    store = folder / "prefs.sqlite"

    corrupt = lost = unkilled = 0
    for i in range(args.kills):
        problems, killed = run_round(args.game, store, folder, (i + 1) * FRAMES, args.keys, rng)
        unkilled += 0 if killed else 1
        if any("integrity" in p or "game exit" in p for p in problems):
            corrupt += 1
        elif problems:
            lost += 1
        for p in problems:
            print(f"round {i + 1}: {p}", flush=True)
    print(f"soak: {args.kills} kills (seed {seed}), {corrupt} corrupt stores, "
          f"{lost} rounds with lost values, {unkilled} rounds ended before the kill")
    if args.dir is None:
        shutil.rmtree(folder, ignore_errors=True)
    sys.exit(1 if corrupt or lost or unkilled else 0)


if __name__ == "__main__":
    main()
