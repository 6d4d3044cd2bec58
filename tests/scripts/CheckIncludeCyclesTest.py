#!/usr/bin/env python3
"""Runs the include-cycle check on small trees made here: a clean tree (a
panel whose facets reach it through a host interface) passes, each tree that
adds one include closing a cycle fails and names the files of the cycle and
its size, and a file outside the pattern of --only that includes the guarded
header fails by name."""

import os
import subprocess
import sys
import tempfile

CHECK = sys.argv[1]

CLEAN = {
    "lib/Host.h": "#pragma once\n",
    "lib/Facet.h": '#pragma once\n#include "lib/Host.h"\n',
    "lib/Facet.cpp": '#include "lib/Facet.h"\n#include <vector>\n',
    "lib/Panel.h": '#pragma once\n#include "lib/Facet.h"\n#include "lib/Host.h"\n#include "lib/Page.h"\n',
    "lib/Panel.cpp": '#include "lib/Panel.h"\n',
    "lib/PanelMethods.cpp": '#include "lib/Panel.h"\n#include "Facet.h"\n',
    "lib/Page.h": "#pragma once\nclass Panel;\n",
    "lib/Page.cpp": '#include "lib/Page.h"\n#include "lib/Host.h"\n',
    "lib/sub/Other.h": '#pragma once\n#include "lib/Panel.h"\n',
    "lib/sub/Other.cpp": '#include "lib/sub/Other.h"\n',
    "other/Outside.h": '#pragma once\n#include "lib/Panel.h"\n',
}

# (name, file, text, the files the fault names, its size) — each added to the
# clean tree alone.
FAULTS = [
    ("facet source includes the panel", "lib/Facet.cpp",
     '#include "lib/Facet.h"\n#include "lib/Panel.h"\n', ["Facet.cpp", "Facet.h", "Panel.cpp", "Panel.h"], 4),
    ("relative include closes the cycle", "lib/Facet.cpp",
     '#include "Facet.h"\n#  include "Panel.h"\n', ["Facet.cpp", "Facet.h", "Panel.cpp", "Panel.h"], 4),
    ("angle-bracket include closes the cycle", "lib/Host.h",
     "#pragma once\n#include <lib/Page.h>\n", ["Host.h", "Page.cpp", "Page.h"], 3),
    ("page source includes the panel that holds it", "lib/Page.cpp",
     '#include "lib/Page.h"\n#include "lib/Panel.h"\n', ["Page.cpp", "Page.h", "Panel.cpp", "Panel.h"], 4),
]


def make_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)


def run(root, *extra):
    done = subprocess.run([sys.executable, CHECK, *extra, root, "lib"], capture_output=True, text=True)
    return done.returncode, done.stdout


def main():
    failures = []
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, CLEAN)
        code, out = run(root)
        if code != 0 or "largest include cycle 2 file(s)" not in out:
            failures.append("clean tree refused (%d): %s" % (code, out))
    for name, rel, text, named, size in FAULTS:
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, CLEAN)
            make_tree(root, {rel: text})
            code, out = run(root)
            faults = [line for line in out.splitlines() if "include cycle of" in line]
            if code != 1 or len(faults) != 1 or ("cycle of %d files" % size) not in faults[0] or \
                    any(n not in faults[0].split() for n in named):
                failures.append("%s: exit %d, output %r" % (name, code, out))
            # A limit as large as the cycle lets the tree pass.
            code, out = run(root, "--max", str(size))
            if code != 0:
                failures.append("%s with --max %d: exit %d, output %r" % (name, size, code, out))
    # Only the panel's own sources may include its header.
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, CLEAN)
        guarded = ("--only", "lib/Panel.h", "Panel*.cpp")
        code, out = run(root, *guarded)
        if code != 0:
            failures.append("clean tree refused with --only (%d): %s" % (code, out))
        make_tree(root, {"lib/Helper.cpp": '#include "lib/Panel.h"\n'})
        code, out = run(root, *guarded)
        faults = [line for line in out.splitlines() if "includes lib/Panel.h" in line]
        if code != 1 or len(faults) != 1 or not faults[0].startswith("lib/Helper.cpp"):
            failures.append("helper including the panel: exit %d, output %r" % (code, out))
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
