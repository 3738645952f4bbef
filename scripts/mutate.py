#!/usr/bin/env python3
"""A small mutation run over the lines that a range of commits added.

    scripts/mutate.py --repo COPY --base REV [--head REV] [--count N] [--seed S] [--out FILE]

COPY is a copy of the tree at HEAD, built in COPY/build (a Release build with the tests), so
that the working tree stays untouched:

    git archive HEAD | tar -x -C COPY
    cmake -S COPY -B COPY/build -G Ninja -DCMAKE_BUILD_TYPE=Release -DNM_BUILD_BENCH=OFF
    cmake --build COPY/build

Each mutant changes one line that REV..HEAD added to a .cpp file under engine/ or game/ (a
comparison, a logical or arithmetic operator, a constant, a negation dropped, or a statement
dropped), is built, and is run against every test but the soak and the package test (ctest
under Xvfb, stopping at the first failure). Mutants are spread over the files, one line each,
picked by the seed. A mutant that does not build, or that this build does not compile (the
browser's files), is not counted. Prints and writes a markdown table, one row per mutant; a
survivor is a place to look at (it may be equivalent).
"""
import argparse
import os
import random
import re
import subprocess
import sys
import time
from pathlib import Path

OPS = [
    ("<=", "<"), (">=", ">"), ("<", "<="), (">", ">="), ("==", "!="), ("!=", "=="),
    ("&&", "||"), ("||", "&&"), (" + ", " - "), (" - ", " + "), (" * ", " / "),
    ("true", "false"), ("false", "true"), ("0.0f", "1.0f"), ("1.0f", "0.0f"),
]
SKIP = re.compile(r'^\s*(//|#include|\*|/\*)|Log::write|NM_REGISTER|\.field\(|\.handler\(|'
                  r'throw |fail\(|"[^"]*"\s*\+|^\s*[{}]\s*$|static_assert')


def added_lines(git, base, head):
    diff = subprocess.run(["git", "-C", git, "diff", "-U0", base, head, "--", "engine/*.cpp",
                           "game/*.cpp"], capture_output=True, text=True, check=True).stdout
    out, file, line = [], None, 0
    for row in diff.splitlines():
        if row.startswith("+++ "):
            file = row[6:] if row.startswith("+++ b/") else None
        elif row.startswith("@@"):
            line = int(re.search(r"\+(\d+)", row).group(1))
        elif row.startswith("+") and file:
            out.append((file, line, row[1:]))
            line += 1
    return out


def candidates(lines):
    out = []
    for file, no, text in lines:
        code = text.split("//")[0]
        if SKIP.search(text) or len(code.strip()) < 4:
            continue
        for a, b in OPS:
            # Operators only outside of string literals and templates' angle brackets.
            bare = re.sub(r'"(\\.|[^"\\])*"', lambda m: "\0" * len(m.group(0)), code)
            if a in ("<", ">") and re.search(r"\w<|>\s*[&*:(]|->|<<|>>", bare):
                continue
            at = bare.find(a)
            if at >= 0 and (a not in ("<", ">") or bare[at:at + 2] not in ("<=", ">=")):
                out.append((file, no, text, text[:at] + b + text[at + len(a):], f"{a} -> {b}"))
        stripped = code.strip()
        if re.match(r"^(return;|[\w:.>-]+\(.*\);|[\w.>-]+ [-+*/]?= .*;)$", stripped) and \
                not stripped.startswith("return "):
            indent = text[:len(text) - len(text.lstrip())]
            out.append((file, no, text, indent + "(void)0; // mutant", "statement dropped"))
        m = re.search(r"!(?=[\w(])", code)
        if m:
            out.append((file, no, text, text[:m.start()] + text[m.start() + 1:], "! dropped"))
    return out


def sample(cands, count, seed):
    rng = random.Random(seed)
    by_file = {}
    for c in cands:
        by_file.setdefault(c[0], []).append(c)
    for v in by_file.values():
        rng.shuffle(v)
    files = sorted(by_file)
    rng.shuffle(files)
    picked, seen_lines = [], set()
    while len(picked) < count and any(by_file.values()):
        for f in files:
            while by_file[f]:
                c = by_file[f].pop()
                if (c[0], c[1]) not in seen_lines:
                    seen_lines.add((c[0], c[1]))
                    picked.append(c)
                    break
            if len(picked) >= count:
                break
    return picked


def run(cmd, cwd, timeout):
    """Runs a command; returns its exit code (124 when it timed out) and its output."""
    try:
        r = subprocess.run(cmd, cwd=cwd, capture_output=True, text=True, timeout=timeout)
        return r.returncode, r.stdout + r.stderr
    except subprocess.TimeoutExpired as e:
        out = e.stdout.decode(errors="replace") if isinstance(e.stdout, bytes) else e.stdout
        return 124, out or ""


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--repo", required=True, help="a built copy of the tree at HEAD")
    p.add_argument("--base", required=True)
    p.add_argument("--head", default="HEAD")
    p.add_argument("--count", type=int, default=30)
    p.add_argument("--seed", type=int, default=27)
    p.add_argument("--out", default="mutants.md")
    a = p.parse_args()
    jobs = os.environ.get("JOBS", str(os.cpu_count()))
    repo = Path(a.repo)
    git = str(Path(__file__).resolve().parent.parent)
    picked = sample(candidates(added_lines(git, a.base, a.head)), a.count, a.seed)
    out = open(a.out, "w")
    out.write("| # | file:line | change | result | by |\n|---|---|---|---|---|\n")
    for i, (file, no, orig, mutated, what) in enumerate(picked, 1):
        path = repo / file
        lines = path.read_text().split("\n")
        if lines[no - 1] != orig:
            print(f"{i}: {file}:{no} moved, skipped", flush=True)
            continue
        lines[no - 1] = mutated
        path.write_text("\n".join(lines))
        start = time.time()
        try:
            code, log = run(["ninja", "-C", "build", "-j", jobs], repo, 900)
            if code != 0:
                result, by = "does not build", ""
            elif "no work to do" in log:
                result, by = "not in this build", ""  # a file of another platform's build
            else:
                code, log = run(["xvfb-run", "-a", "-s", "-screen 0 1920x1080x24", "ctest",
                                 "--test-dir", "build", "-j", jobs, "-LE", "soak|install",
                                 "--stop-on-failure", "--timeout", "300"], repo, 1800)
                failed = re.findall(r"\d+ - (\S+) \((Failed|Timeout|SEGFAULT|Subprocess aborted"
                                    r"|Exception|Child aborted)", log)
                result = "killed" if code != 0 else "survived"
                by = failed[0][0] if failed else ("" if code == 0 else "ctest exit " + str(code))
        finally:
            lines[no - 1] = orig
            path.write_text("\n".join(lines))
        row = (f"| {i} | {file}:{no} | `{what}` in `{orig.strip()[:70]}` | {result} | {by} |")
        out.write(row + "\n")
        out.flush()
        print(f"{row}  ({time.time() - start:.0f} s)", flush=True)
    # Leave the copy built as it was.
    run(["ninja", "-C", "build", "-j", jobs], repo, 900)


if __name__ == "__main__":
    sys.exit(main())
