#!/usr/bin/env python3
"""The format check: every C++ file of src/, tests/, bench/, fuzz/ and tools/ is laid out as
clang-format lays it out by .clang-format, its includes grouped and sorted included.

    tools/format/check_format.py [--clang-format PROGRAM] [file...]

Without files it takes every C++ file of those folders. The files go to clang-format --dry-run
in a few large batches, as many at once as the process may use processors, so the whole tree takes
seconds. It names each file and the lines clang-format would change, and the fixer: for lines of
an include block, tools/format/regroup_includes.py (which changes the include lines alone), for
any other, clang-format -i. Fails when there is one. The layout is that of clang-format 14, the
one Debian 12 ships; clang-format-14 is taken before clang-format.
"""
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FOLDERS = ["src", "tests", "bench", "fuzz", "tools"]
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]')
# clang-format's report of one change it would make: "file:line:column: error: ...".
VIOLATION = re.compile(r"^(.*):(\d+):\d+: (?:error|warning): ")


def cpp_files(root=ROOT):
    """The C++ files of the checked folders, relative to the root, sorted."""
    files = []
    for folder in FOLDERS:
        for path, dirs, names in os.walk(os.path.join(root, folder)):
            dirs.sort()
            files += [os.path.relpath(os.path.join(path, n), root) for n in sorted(names) if re.search(r"\.(cpp|h|c)$", n)]
    return files


def include_runs(lines):
    """The 1-based (first, last) line ranges of the runs of include and blank lines, each starting
    and ending with an include: the blocks clang-format sorts and groups. Any other line, a comment
    too, ends a run."""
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


def find_clang_format(program=None):
    found = shutil.which(program) if program else (shutil.which("clang-format-14") or shutil.which("clang-format"))
    if not found:
        raise RuntimeError("%s was not found: install Debian's clang-format (./build.sh installs it)" %
                           (program or "clang-format"))
    return found


def jobs():
    """The processors this process may run on (taskset narrows them), at most 8."""
    try:
        count = len(os.sched_getaffinity(0))
    except AttributeError:
        count = os.cpu_count() or 1
    return max(1, min(count, 8))


def stray_lines(files, clang_format, root=ROOT):
    """{file: [line, ...]} for each file clang-format would change, with the lines it names."""
    workers = jobs()
    # A few batches per worker even out files of unequal size; each batch is one process.
    count = max(1, min(len(files), workers * 4))
    batches = [files[i::count] for i in range(count)]

    def dry_run(batch):
        names = set(batch)
        args = [clang_format, "--style=file", "--dry-run", "--Werror"] + batch
        done = subprocess.run(args, cwd=root, capture_output=True, text=True, errors="replace")
        found = {}
        for line in done.stderr.split("\n"):
            # Each report is followed by the source line it names, which could look like one.
            match = VIOLATION.match(line)
            if match and match.group(1) in names:
                found.setdefault(match.group(1), set()).add(int(match.group(2)))
        if done.returncode != 0 and not found:
            raise RuntimeError("clang-format failed: " + done.stderr.strip())
        return found

    stray = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        for found in pool.map(dry_run, [b for b in batches if b]):
            for path, lines in found.items():
                stray[path] = sorted(lines)
    return stray


def describe(path, lines, root=ROOT):
    """One line for the file: where it strays and which tool lays it out."""
    with open(os.path.join(root, path), encoding="utf-8", newline="") as f:
        runs = include_runs(f.read().split("\n"))
    in_runs = [n for n in lines if any(first <= n <= last for first, last in runs)]
    fixers = []
    if in_runs:
        fixers.append("tools/format/regroup_includes.py " + path)
    if len(in_runs) < len(lines):
        fixers.append("clang-format -i " + path)
    shown = ", ".join(str(n) for n in lines[:8]) + (", ..." if len(lines) > 8 else "")
    return "%s: lines %s (%s)" % (path, shown, "; ".join(fixers))


def main(argv):
    program = None
    if argv[:1] == ["--clang-format"]:
        program, argv = argv[1], argv[2:]
    files = argv or cpp_files()
    try:
        stray = stray_lines(files, find_clang_format(program))
    except RuntimeError as error:
        print(error, file=sys.stderr)
        return 2
    for path in files:
        if path in stray:
            print(describe(path, stray[path]))
    print("%d of %d files are not laid out as .clang-format says" % (len(stray), len(files)))
    return 1 if stray else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
