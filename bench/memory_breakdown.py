#!/usr/bin/env python3
"""Where a windowed run's memory goes.

Runs `nightmaze --scene 1 --frames 120` (or the given arguments after --) in a window, samples
its resident size every 50 ms, and at the highest sample splits it into what the software
rasteriser maps (LLVM's and Mesa's code, file-backed apart from their own data), the heap,
the large anonymous blocks (the window's multisampled buffers among them), the window's shared
image and the rest. Several programs given are run alternately, so that a machine's drift
falls on all of them alike.

    xvfb-run -a -s "-screen 0 1920x1080x24" python3 bench/memory_breakdown.py \\
        [--runs N] [build/nightmaze OTHER_BUILD ...] [-- ARGS]
"""

import argparse
import collections
import os
import statistics
import subprocess
import sys
import tempfile
import time

RASTERISER = {"libLLVM": "LLVM (compiles the rasteriser's shaders)", "swrast_dri": "Mesa"}


def group_of(path):
    name = os.path.basename(path)
    for key, label in RASTERISER.items():
        if name.startswith(key):
            return label
    if path == "[heap]":
        return "heap"
    if path.startswith("/SYSV"):
        return "window image (shared memory)"
    if path == "":
        return "anonymous"
    if path.startswith("["):
        return "stacks and kernel"
    return "other libraries and files"


def read_smaps(pid):
    """kB resident per group, split into file-backed and anonymous, and the large blocks."""
    groups = collections.defaultdict(lambda: [0, 0])
    blocks = []
    path = ""
    with open(f"/proc/{pid}/smaps", encoding="utf-8") as f:
        for line in f:
            fields = line.split()
            if not fields[0].endswith(":"):
                path = fields[5] if len(fields) > 5 else ""
            elif fields[0] == "Rss:":
                rss = int(fields[1])
                groups[group_of(path)][0] += rss
                if path == "" and rss >= 2048:
                    blocks.append(rss)
            elif fields[0] == "Anonymous:":
                groups[group_of(path)][1] += int(fields[1])
    return groups, sorted(blocks, reverse=True)


def one_run(program, args):
    """The kernel's own peak (as /usr/bin/time -v reports it, which no sampling misses), and the
    highest 50 ms sample with its split."""
    with tempfile.TemporaryDirectory() as tmp:
        cmd = [program, "--prefs", os.path.join(tmp, "m.sqlite")] + args
        proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        peak, at_peak = 0, None
        while True:
            pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
            if pid != 0:
                break
            try:
                with open(f"/proc/{proc.pid}/status", encoding="utf-8") as f:
                    fields = dict(l.split(":", 1) for l in f if ":" in l)
                rss = int(fields["VmRSS"].split()[0])
                if rss > peak:
                    peak, at_peak = rss, read_smaps(proc.pid)
            except (OSError, KeyError, ValueError):
                pass
            time.sleep(0.05)
        code = os.waitstatus_to_exitcode(status)
        if code != 0:
            sys.exit(f"{' '.join(cmd)} exited {code}")
        return usage.ru_maxrss, peak, at_peak


def mb(kb):
    return f"{kb / 1024:6.1f}"


def main():
    argv = sys.argv[1:]
    extra = ["--scene", "1", "--frames", "120"]
    if "--" in argv:
        extra = argv[argv.index("--") + 1 :]
        argv = argv[: argv.index("--")]
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("programs", nargs="*", default=["build/nightmaze"])
    opts = parser.parse_args(argv)

    peaks = collections.defaultdict(list)
    last = {}
    for _ in range(opts.runs):
        for program in opts.programs:
            max_rss, sampled, at_peak = one_run(program, extra)
            peaks[program].append(max_rss)
            last[program] = (sampled, at_peak)

    for program in opts.programs:
        values = peaks[program]
        print(f"{program} {' '.join(extra)}")
        print(f"  peak resident (kernel's high-water mark), {len(values)} runs: "
              f"{' '.join(mb(v).strip() for v in values)} MB, median {mb(statistics.median(values)).strip()}")
        sampled, (groups, blocks) = last[program]
        print(f"  at the highest 50 ms sample, {mb(sampled).strip()} MB:")
        print("      MB  file-backed  anonymous  what")
        for label, (rss, anon) in sorted(groups.items(), key=lambda kv: -kv[1][0]):
            print(f"  {mb(rss)}       {mb(rss - anon)}     {mb(anon)}  {label}")
        rasteriser = sum(groups[l][0] for l in RASTERISER.values() if l in groups)
        print(f"  LLVM and Mesa mapped (code and their data): {mb(rasteriser).strip()} MB; "
              f"without it: {mb(sampled - rasteriser).strip()} MB")
        print(f"  anonymous blocks of 2 MB and more: {', '.join(mb(b).strip() for b in blocks)} MB")


if __name__ == "__main__":
    main()
