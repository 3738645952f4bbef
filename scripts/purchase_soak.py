#!/usr/bin/env python3
"""Kill campaign of the store purchases: no bag the store was paid for is lost or paid twice.

Each round starts the game headless on one preference store and one purchase record with a
script that reports bags as bought, changes scene between reports and waits a few frames, and
kills it with SIGKILL at a random moment (often before the first scene, while the purchases of
the killed round before are reported again). With --slow-write LIB every second round has the
record's rename slowed (LIB is the preloaded library that does it), which widens the window
between the store's record and the game's grant. After each kill the game is started once more, as a player would,
and must then hold exactly the coins and skill points of every purchase the record holds as
paid, with every purchase acknowledged; the store must pass SQLite's integrity check and the
record must read whole.

    scripts/purchase_soak.py --game build/nightmaze --kills 1000 [--slow-write LIB] [--seed N]

Prints one line per round that went wrong and a summary; exits 1 when any did.
"""

import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

# The store as a next start reads it, and its integrity, are checked as the store soak does.
from soak import integrity, stored

GOODS = {"small_bag": (250, 500), "mid_bag": (500, 800), "big_bag": (1200, 1500)}
SCENES = [0, 8, 6, 4]
SLOW_RENAME_MS = "40"


def round_script(path, rng):
    lines = []
    for _ in range(rng.randint(20, 40)):
        step = rng.random()
        if step < 0.3:
            lines.append(f"purchase {rng.choice(list(GOODS))}")
        elif step < 0.75:
            lines.append(f"scene {rng.choice(SCENES)}")
        else:
            lines.append(f"frames {rng.randint(1, 4)}")
    # Long enough that the kill comes first.
    lines.append("seconds 50000")
    Path(path).write_text("\n".join(lines) + "\n")


def read_record(record):
    """The record's purchases as (token, product, state), or the reason it cannot be read."""
    if not record.exists():
        return [], None
    entries = []
    for n, line in enumerate(record.read_text().splitlines(), 1):
        fields = line.split("\t")
        if len(fields) != 3 or fields[2] not in ("waiting", "acknowledged") or not fields[0]:
            return None, f"record line {n} unreadable: {line!r}"
        entries.append(tuple(fields))
    if len({e[0] for e in entries}) != len(entries):
        return None, "record holds a token twice"
    return entries, None


def run_round(game, store, folder, rng, env):
    """Runs, kills and checks one round; returns (problems, kind of problem, killed)."""
    script = folder / "round.scn"
    round_script(script, rng)
    proc = subprocess.Popen([game, "--headless", "--prefs", str(store), "--script", str(script)],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    time.sleep(rng.uniform(0.004, 0.200))
    proc.send_signal(signal.SIGKILL)
    proc.wait()
    killed = proc.returncode == -signal.SIGKILL

    record = Path(str(store) + ".purchases")
    error = read_record(record)[1]
    if error:
        return [error], "corrupt", killed
    values, error = stored(game, store, folder)
    if error:
        return [error], "corrupt", killed
    if integrity(store) != "ok":
        return ["integrity check failed"], "corrupt", killed
    entries, error = read_record(record)
    if error:
        return [error], "corrupt", killed
    paid = [e[1] for e in entries if e[1] in GOODS]
    want_money = sum(GOODS[p][0] for p in paid)
    want_skill = sum(GOODS[p][1] for p in paid)
    money = values.get("money", {}).get("value", 0)
    skill = values.get("skill", {}).get("value", 0)
    problems = []
    if money != want_money or skill != want_skill:
        problems.append(f"{len(paid)} bags paid: money {money} (want {want_money}), "
                        f"skill {skill} (want {want_skill})")
    waiting = [e for e in entries if e[2] == "waiting" and e[1] in GOODS]
    if waiting:
        problems.append(f"{len(waiting)} purchases still unacknowledged after a start")
    kind = None
    if problems:
        kind = "twice" if money > want_money else "lost"
    return problems, kind, killed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True)
    parser.add_argument("--kills", type=int, default=20)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--slow-write", default=None,
                        help="preloaded library that slows the purchase record's rename")
    parser.add_argument("--dir", default=None, help="folder for the store (default: a new one)")
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    folder = Path(args.dir or tempfile.mkdtemp(prefix="nm_purchase_soak_"))
    folder.mkdir(parents=True, exist_ok=True)
    store = folder / "prefs.sqlite"
    slowed = dict(os.environ)
    if args.slow_write:
        slowed["LD_PRELOAD"] = str(Path(args.slow_write).resolve())
        slowed["NM_SLOW_RENAME_MS"] = SLOW_RENAME_MS

    counts = {"lost": 0, "twice": 0, "corrupt": 0}
    unkilled = 0
    for i in range(args.kills):
        env = slowed if args.slow_write and i % 2 == 1 else None
        problems, kind, killed = run_round(args.game, store, folder, rng, env)
        unkilled += 0 if killed else 1
        if kind:
            counts[kind] += 1
        for p in problems:
            print(f"round {i + 1}: {p}", flush=True)
    entries, _ = read_record(Path(str(store) + ".purchases"))
    print(f"purchase soak: {args.kills} kills (seed {seed}"
          f"{', every second one with slowed record writes' if args.slow_write else ''}), "
          f"{len(entries or [])} purchases paid, {counts['lost']} rounds lost a bag, "
          f"{counts['twice']} paid one twice, {counts['corrupt']} corrupt, "
          f"{unkilled} rounds ended before the kill")
    if args.dir is None:
        shutil.rmtree(folder, ignore_errors=True)
    sys.exit(1 if any(counts.values()) else 0)


if __name__ == "__main__":
    main()
