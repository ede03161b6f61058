#!/usr/bin/env python3
"""Sorts and groups the #include lines of the project's C++ files as .clang-format says (own header,
project headers, libraries, the standard library, each block sorted), and changes nothing else.

    tools/format/regroup_includes.py [--check] [file...]

Without files it takes every C++ file git knows under src/, tests/, bench/, fuzz/ and tools/. Each
run of #include and blank lines is handed to clang-format as a line range of its own, so the rest
of a file keeps its layout even where the file was never formatted; a file whose other lines would
change anyway is left alone and named. A comment or any other line between two includes ends a
run: an include that must come before another (<jpeglib.h> after <cstdio>) stays put below a
comment saying why. --check changes nothing and fails when a file would change.
"""
import concurrent.futures
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FOLDERS = ["src", "tests", "bench", "fuzz", "tools"]
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]')


def cpp_files():
    out = subprocess.run(["git", "ls-files", "--"] + FOLDERS, cwd=ROOT, check=True, capture_output=True, text=True)
    return [f for f in out.stdout.split("\n") if re.search(r"\.(cpp|h|c)$", f)]


def include_runs(lines):
    """The 1-based (first, last) line ranges of the runs of include and blank lines, each starting
    and ending with an include."""
    runs, start, last = [], None, None
    for number, line in enumerate(lines, 1):
        if INCLUDE.match(line):
            if start is None:
                start = number
            last = number
        elif line.strip() == "":
            continue
        elif start is not None:
            runs.append((start, last))
            start = None
    if start is not None:
        runs.append((start, last))
    return runs


def outside(lines, runs):
    """The lines outside the runs, blank lines next to a run left out (grouping may add or drop one)."""
    inside = set()
    for first, last in runs:
        inside.update(range(first, last + 1))
    kept = [(n, l) for n, l in enumerate(lines, 1) if n not in inside]
    return [l for n, l in kept if l.strip() != "" or not ({n - 1, n + 1} & inside)]


def regroup(path):
    with open(os.path.join(ROOT, path), encoding="utf-8", newline="") as f:
        text = f.read()
    lines = text.split("\n")
    runs = include_runs(lines)
    if not runs:
        return text, text
    args = ["clang-format", "--style=file", "--assume-filename=" + path]
    args += ["--lines=%d:%d" % run for run in runs]
    result = subprocess.run(args, cwd=ROOT, input=text, check=True, capture_output=True, text=True).stdout
    new_lines = result.split("\n")
    same_rest = outside(lines, runs) == outside(new_lines, include_runs(new_lines))
    same_includes = sorted(l.strip() for l in lines if INCLUDE.match(l)) == sorted(
        l.strip() for l in new_lines if INCLUDE.match(l))
    if not (same_rest and same_includes):
        raise RuntimeError("clang-format would change more than its includes")
    return text, result


def attempt(path):
    try:
        return regroup(path) + (None,)
    except RuntimeError as error:
        return None, None, error


def main(argv):
    check = "--check" in argv
    files = [a for a in argv if a != "--check"] or cpp_files()
    changed, refused = [], []
    jobs = int(os.environ.get("JOBS", os.cpu_count() or 2))
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        results = list(pool.map(lambda path: (path, attempt(path)), files))
    for path, (before, after, error) in results:
        if error:
            refused.append("%s: %s" % (path, error))
            continue
        if before != after:
            changed.append(path)
            if not check:
                with open(os.path.join(ROOT, path), "w", encoding="utf-8", newline="") as f:
                    f.write(after)
    for line in refused:
        print(line, file=sys.stderr)
    print("%s %d of %d files" % ("would change" if check else "changed", len(changed), len(files)))
    if check:
        for path in changed:
            print("  " + path)
    return 1 if refused or (check and changed) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
