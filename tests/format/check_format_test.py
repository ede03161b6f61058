#!/usr/bin/env python3
"""The format check (tools/format/check_format.py) and the include fixer (regroup_includes.py)
over a planted folder of small files laid out with the project's .clang-format: the check names
exactly the files that stray, with the fixer of each, and what the fixer writes passes it."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOLS = os.path.join(ROOT, "tools", "format")

REGROUP = "regroup_includes.py"
LAYOUT = "clang-format -i"

# (file, text, the fixers the check names (none: it passes), the text after the fixer (None: as it is)).
CASES = [
    ("lib/good.cpp",
     '#include "lib/good.h"\n\n#include "lib/alpha.h"\n#include "lib/beta.h"\n\n#include <SDL.h>\n'
     '#include <gtest/gtest.h>\n\n#include <string>\n#include <vector>\n\nint good() { return 0; }\n',
     set(), None),
    ("lib/good_test.cpp",
     '#include "lib/good.h"\n\n#include "lib/alpha.h"\n\n#include <gtest/gtest.h>\n',
     set(), None),
    ("lib/blocks.cpp",
     '#include "lib/alpha.h"\n\n#include <vector>\n\n#include <SDL.h>\n\nint blocks();\n',
     {REGROUP},
     '#include "lib/alpha.h"\n\n#include <SDL.h>\n\n#include <vector>\n\nint blocks();\n'),
    ("lib/unsorted.cpp",
     '#include "lib/beta.h"\n#include "lib/alpha.h"\n\n#include <vector>\n#include <string>\n',
     {REGROUP},
     '#include "lib/alpha.h"\n#include "lib/beta.h"\n\n#include <string>\n#include <vector>\n'),
    ("lib/own.cpp",
     '#include "lib/alpha.h"\n#include "lib/own.h"\n',
     {REGROUP},
     '#include "lib/own.h"\n\n#include "lib/alpha.h"\n'),
    ("lib/merged.cpp",
     '#include "lib/alpha.h"\n#include <vector>\n',
     {REGROUP},
     '#include "lib/alpha.h"\n\n#include <vector>\n'),
    # The comment keeps <jpeglib.h> below <cstdio>, out of the libraries' place.
    ("lib/after_comment.cpp",
     '#include "lib/alpha.h"\n\n#include <cstdio>\n// jpeglib.h uses FILE without including <cstdio>.\n'
     '#include <jpeglib.h>\n',
     set(), None),
    # The fixer leaves any line but the includes as it is.
    ("lib/layout.cpp",
     '#include "lib/alpha.h"\n\nint  layout( ) {return 0;}\n',
     {LAYOUT}, None),
    ("lib/both.cpp",
     '#include <vector>\n#include "lib/alpha.h"\n\nint  both( ) {return 0;}\n',
     {REGROUP, LAYOUT},
     '#include "lib/alpha.h"\n\n#include <vector>\n\nint  both( ) {return 0;}\n'),
]


def run(script, *args):
    return subprocess.run([sys.executable, os.path.join(TOOLS, script)] + list(args), capture_output=True,
                          text=True)


class FormatCheck(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.root = folder.name
        shutil.copy(os.path.join(ROOT, ".clang-format"), self.root)
        os.makedirs(os.path.join(self.root, "lib"))
        self.paths = []
        for name, text, _, _ in CASES:
            path = os.path.join(self.root, name)
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write(text)
            self.paths.append(path)

    def named(self):
        """{file: the fixers named} of the check's report, and its exit status."""
        done = run("check_format.py", *self.paths)
        named = {}
        for line in done.stdout.split("\n"):
            path, _, rest = line.partition(": lines ")
            if rest:
                name = os.path.relpath(path, self.root)
                named[name] = {fixer for fixer in (REGROUP, LAYOUT) if fixer in rest}
        return named, done.returncode

    def test_names_exactly_the_files_that_stray_and_their_fixers(self):
        named, status = self.named()
        self.assertEqual(named, {name: fixers for name, _, fixers, _ in CASES if fixers})
        self.assertEqual(status, 1)

    def test_what_the_fixer_writes_passes_the_check(self):
        done = run(REGROUP, *self.paths)
        self.assertEqual(done.returncode, 0, done.stderr)
        for name, text, _, fixed in CASES:
            with open(os.path.join(self.root, name), encoding="utf-8", newline="") as f:
                self.assertEqual(f.read(), fixed or text, name)
        named, _ = self.named()
        self.assertEqual(named, {name: {LAYOUT} for name, _, fixers, _ in CASES if LAYOUT in fixers})

    def test_a_tree_laid_out_passes(self):
        clean = [path for path, (_, _, fixers, _) in zip(self.paths, CASES) if not fixers]
        done = run("check_format.py", *clean)
        self.assertEqual(done.returncode, 0, done.stdout)

    def test_a_missing_clang_format_is_named(self):
        done = run("check_format.py", "--clang-format", "no-such-clang-format", *self.paths)
        self.assertEqual(done.returncode, 2)
        self.assertIn("no-such-clang-format was not found", done.stderr)


if __name__ == "__main__":
    unittest.main()
