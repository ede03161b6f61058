#!/usr/bin/env python3
"""Sorts and groups the #include lines of the project's C++ files as .clang-format says (own header,
project headers, libraries, the standard library, each block sorted), and changes nothing else.

    tools/format/regroup_includes.py [file...]

Without files it takes the C++ files of src/, tests/, bench/, fuzz/ and tools/ that the format check
(check_format.py) finds astray. Each run of #include and blank lines is handed to clang-format as a
line range of its own, so the rest of a file keeps its layout even where it strays; a file whose
other lines would change anyway is left alone and named. A comment or any other line between two
includes ends a run: an include that must come before another (<jpeglib.h> after <cstdio>) stays
put below a comment saying why.
"""
import concurrent.futures
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # no compiled cache left in the source tree
from check_format import INCLUDE, ROOT, cpp_files, find_clang_format, include_runs, jobs, stray_lines


def outside(lines, runs):
    """The lines outside the runs, blank lines next to a run left out (grouping may add or drop one)."""
    inside = set()
    for first, last in runs:
        inside.update(range(first, last + 1))
    kept = [(n, l) for n, l in enumerate(lines, 1) if n not in inside]
    return [l for n, l in kept if l.strip() != "" or not ({n - 1, n + 1} & inside)]


def regroup(path, clang_format):
    """The file's text and its text with the include runs regrouped; raises when clang-format would
    change more than the include lines."""
    with open(os.path.join(ROOT, path), encoding="utf-8", newline="") as f:
        text = f.read()
    lines = text.split("\n")
    runs = include_runs(lines)
    if not runs:
        return text, text
    args = [clang_format, "--style=file", "--assume-filename=" + path]
    args += ["--lines=%d:%d" % run for run in runs]
    result = subprocess.run(args, cwd=ROOT, input=text, check=True, capture_output=True, text=True).stdout
    new_lines = result.split("\n")
    same_rest = outside(lines, runs) == outside(new_lines, include_runs(new_lines))
    same_includes = sorted(l.strip() for l in lines if INCLUDE.match(l)) == sorted(
        l.strip() for l in new_lines if INCLUDE.match(l))
    if not (same_rest and same_includes):
        raise RuntimeError("clang-format would change more than its includes")
    return text, result


def main(argv):
    clang_format = find_clang_format()
    # Only a file that strays can change: one quick check spares a clang-format run per file.
    files = argv or sorted(stray_lines(cpp_files(), clang_format))

    def attempt(path):
        try:
            return regroup(path, clang_format) + (None,)
        except RuntimeError as error:
            return None, None, error

    changed, refused = [], []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs()) as pool:
        results = list(pool.map(lambda path: (path, attempt(path)), files))
    for path, (before, after, error) in results:
        if error:
            refused.append("%s: %s" % (path, error))
            continue
        if before != after:
            changed.append(path)
            with open(os.path.join(ROOT, path), "w", encoding="utf-8", newline="") as f:
                f.write(after)
    for line in refused:
        print(line, file=sys.stderr)
    print("changed %d of %d files" % (len(changed), len(files)))
    for path in changed:
        print("  " + path)
    return 1 if refused else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
