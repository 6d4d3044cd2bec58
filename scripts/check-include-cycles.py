#!/usr/bin/env python3
"""Fails when the include graph of a folder holds a cycle of more than two files.

The graph's nodes are the headers and sources of the folder (not its
subfolders); an edge runs from a file to every file of the folder it
includes (quoted or angle-bracket, named from the root or beside the file),
and from every header to the source of the same name, which implements it.
A class's header and source are thus a cycle of two, which is allowed; any
larger strongly connected part means that a header, through the sources
behind the headers it includes, comes back to itself: one class cannot be
understood, built or tested without the others in the part.

With --only HEADER PATTERN, a file of the folders that includes HEADER
(named from the root) is a fault unless its name matches the shell pattern:
a class's own sources may see its header while its facets see their hosts.

Usage: check-include-cycles.py [--max N] [--only HEADER PATTERN]... source-root folder [folder...]
Prints the largest part of each folder; for each part above N files (default
2) and each file that includes a header it may not, a fault line; exits 1
when there is any, else 0.
"""

import fnmatch

import os
import re
import sys

HEADER_SUFFIXES = (".h", ".hpp")
SOURCE_SUFFIXES = (".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def folder_files(root, folder):
    base = os.path.join(root, folder)
    names = sorted(n for n in os.listdir(base) if n.endswith(HEADER_SUFFIXES + SOURCE_SUFFIXES))
    return [os.path.normpath(os.path.join(folder, n)) for n in names]


def included(root, including, known):
    """The files of known that the file includes."""
    found = set()
    with open(os.path.join(root, including), encoding="latin-1") as text:
        for line in text:
            m = INCLUDE.match(line)
            if not m:
                continue
            header = m.group(1)
            for candidate in (os.path.normpath(os.path.join(os.path.dirname(including), header)),
                              os.path.normpath(header)):
                if candidate in known:
                    found.add(candidate)
                    break
    return found


def include_graph(root, files):
    known = set(files)
    graph = {f: included(root, f, known) for f in files}
    for f in files:
        stem, suffix = os.path.splitext(f)
        if suffix in HEADER_SUFFIXES:
            for source_suffix in SOURCE_SUFFIXES:
                if stem + source_suffix in known:
                    graph[f].add(stem + source_suffix)
    return graph


def strong_parts(graph):
    """Tarjan's strongly connected components, without recursion."""
    index, low, on_stack, stack, parts = {}, {}, set(), [], []
    counter = 0
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, edges = work[-1]
            advanced = False
            for nxt in edges:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter
                    counter += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(sorted(graph[nxt]))))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                part = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    part.append(member)
                    if member == node:
                        break
                parts.append(sorted(part))
    return parts


def main(argv):
    limit = 2
    only = []
    args = argv[1:]
    while args and args[0] in ("--max", "--only"):
        if args[0] == "--max" and len(args) >= 2:
            limit = int(args[1])
            args = args[2:]
        elif args[0] == "--only" and len(args) >= 3:
            only.append((os.path.normpath(args[1]), args[2]))
            args = args[3:]
        else:
            break
    if len(args) < 2:
        print(__doc__.strip().splitlines()[-5], file=sys.stderr)
        return 2
    root, folders = args[0], args[1:]
    faults = 0
    for folder in folders:
        files = folder_files(root, folder)
        for header, pattern in only:
            for f in files:
                if f != header and header in included(root, f, {header}) and \
                        not fnmatch.fnmatch(os.path.basename(f), pattern):
                    faults += 1
                    print(f"{f}: includes {header}, which only {pattern} may include")
        parts = strong_parts(include_graph(root, files))
        largest = max((len(p) for p in parts), default=0)
        print(f"{folder}: largest include cycle {largest} file(s)")
        for part in sorted(parts, key=len, reverse=True):
            if len(part) <= limit:
                break
            faults += 1
            print(f"{folder}: include cycle of {len(part)} files: {' '.join(os.path.basename(p) for p in part)}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
