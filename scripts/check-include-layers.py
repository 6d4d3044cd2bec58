#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

The layers, lowest first (a file may include its own layer and those below):

    platform
    model/core, model/command, model/clipboard, model/hosts
    model/resources
    model/actions
    model/button
    model/panel
    model/docmanager
    storage, support-libs
    comm, transfer, ir
    ui
    app

bench/, fuzz/ and tests/ may include anything. Qt headers (<Q...>, <Qt...>)
are allowed only in ui/ and app/.

Usage: check-include-layers.py [source-root]   (default: the repository)
Prints one line per fault and exits 1 when there is any, else 0.
"""

import os
import re
import sys

# Folder prefix -> rank. The longest matching prefix decides.
LAYERS = {
    "platform": 0,
    "model/core": 1,
    "model/command": 1,
    "model/clipboard": 1,
    "model/hosts": 1,
    "model/resources": 2,
    "model/actions": 3,
    "model/button": 4,
    "model/panel": 5,
    "model/docmanager": 6,
    "storage": 7,
    "support-libs": 7,
    "comm": 8,
    "transfer": 8,
    "ir": 8,
    "ui": 9,
    "app": 10,
}

QT_ALLOWED = ("ui", "app")

# Includes that go up on purpose: (including file, included header) -> reason.
EXCEPTIONS = {
}

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^Qt|^Q[A-Z]")


def layer_of(path):
    """(prefix, rank) of a root-relative path, or None outside the layers."""
    best = None
    for prefix, rank in LAYERS.items():
        if path == prefix or path.startswith(prefix + "/"):
            if best is None or len(prefix) > len(best[0]):
                best = (prefix, rank)
    return best


def resolve(root, including, header):
    """The root-relative path a quoted include names."""
    beside = os.path.normpath(os.path.join(os.path.dirname(including), header))
    if os.path.exists(os.path.join(root, beside)):
        return beside
    return os.path.normpath(header)


def check_file(root, rel):
    faults = []
    own = layer_of(rel)
    if own is None:
        # Every file of the layered folders has a layer: a new model folder
        # takes its place in LAYERS before it holds code.
        return ["%s: lies in no layer; give its folder a place in LAYERS" % rel]
    try:
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
    except OSError as e:
        return ["%s: cannot be read: %s" % (rel, e)]
    top = rel.split("/", 1)[0]
    for number, line in enumerate(lines, 1):
        m = INCLUDE.match(line)
        if not m:
            continue
        kind, header = m.groups()
        if kind == "<":
            if QT_HEADER.match(header) and top not in QT_ALLOWED:
                faults.append("%s:%d: includes the Qt header <%s> outside ui/ and app/"
                              % (rel, number, header))
            continue
        target = resolve(root, rel, header)
        theirs = layer_of(target)
        if theirs is None or theirs[1] <= own[1]:
            continue
        if (rel, target) in EXCEPTIONS:
            continue
        faults.append("%s:%d: includes \"%s\" of %s/, a layer above its own %s/"
                      % (rel, number, header, theirs[0], own[0]))
    return faults


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else
                           os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    faults = []
    for top in sorted({p.split("/", 1)[0] for p in LAYERS}):
        base = os.path.join(root, top)
        if not os.path.isdir(base):
            continue
        for folder, dirs, files in os.walk(base):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    rel = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                    faults.extend(check_file(root, rel))
    for fault in faults:
        print(fault)
    if faults:
        print("%d include(s) against the layer order" % len(faults), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
