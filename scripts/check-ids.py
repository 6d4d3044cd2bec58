#!/usr/bin/env python3
"""Fails when a property id is written as a number where its name belongs.

Every property id has one name, from model/core/PropertyIds.def. A numeric
literal (decimal or hex) that equals a named id is a fault in three places:

  - a switch label:                 case 0x205:
  - a command being made: the arguments of CQ8Command(...),
    make_unique<CQ8Command>(...), CCommandBuilder(...), .Property(...),
    MakeCommand(...), and the generated commands
    (SetGenerated...Command(...), RunGenerated...Command(...))
  - the id of a property call:      GetProperty(517, ...), SetProperty(0x32A, ...)

The generic ids below 0x100 (unknown, user data, collection, unicode,
encrypted, dynamic: 0 to 5) are not checked: those numbers are indexes,
flags and results far more often than ids, and the code names them where it
means them. Comments and string literals are not read.

The data tables that are the lists themselves may hold numbers (DATA_TABLES);
every other source file under the checked folders (CHECKED_TOPS) is read.
tests/, bench/ and fuzz/ are free.

Usage: check-ids.py [source-root]   (default: the repository)
Prints one line per fault and exits 1 when there is any, else 0.
"""

import os
import re
import sys

# The folders that handle property ids. platform/ knows none, and comm/ and
# transfer/ speak the protocol's own function and message codes, whose
# numbers overlap the ids without being them.
CHECKED_TOPS = ("model", "support-libs", "storage", "ui", "app")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")
ID_LIST = "model/core/PropertyIds.def"

# Files that are the tables themselves: (file) -> what they hold.
DATA_TABLES = {
    "model/core/XmlDataDictionaryTable.cpp": "the XML data dictionary's rows, keyed by parent and element id",
    "model/core/PropertyTables.cpp": "the property table's enumerations, listed by id",
}

# Numbers below this are not taken for ids (see above).
LOWEST_CHECKED = 0x100

ID_ROW = re.compile(r"^\s*RVL_PROPERTY(?:_ID)?\(\s*(\w+)\s*,\s*(0[xX][0-9a-fA-F]+|\d+)")
NUMBER = re.compile(r"(?<![\w.])(0[xX][0-9a-fA-F]+|[1-9][0-9]*|0)([uUlL]*)(?![\w.])")
CASE_LABEL = re.compile(r"\bcase\s+(0[xX][0-9a-fA-F]+|\d+)[uUlL]*\s*(?::|\.\.\.)")
PROPERTY_CALL = re.compile(r"\b(?:Get|Set)Property\w*\s*\(\s*(0[xX][0-9a-fA-F]+|\d+)[uUlL]*\s*[,)]")
COMMAND_CALL = re.compile(
    r"(?:\bCQ8Command\s*>?\s*\(|\bCQ8Command\s+\w+\s*[({]|\bCCommandBuilder\s*\(|\.\s*Property\s*\(|"
    r"\bMakeCommand\w*\s*\(|\b(?:Set|Run)Generated\w*Command\s*\()")


def load_ids(root):
    ids = {}
    with open(os.path.join(root, ID_LIST), encoding="utf-8", errors="replace") as f:
        for line in f:
            m = ID_ROW.match(line)
            if m:
                ids.setdefault(int(m.group(2), 0), m.group(1))
    return ids


def code_only(text):
    """The text with comments, string and character literals blanked out
    (newlines kept, so offsets and line numbers stay)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():  # digit separator 1'000
                out.append(c)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(" " * (j - i))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def closing(code, start):
    """Index just past the parenthesis or brace that closes the one before start."""
    depth = 1
    i = start
    while i < len(code) and depth:
        if code[i] in "({[":
            depth += 1
        elif code[i] in ")}]":
            depth -= 1
        i += 1
    return i


def value(literal):
    return int(literal, 16) if literal[:2] in ("0x", "0X") else int(literal, 10)


def check_text(rel, text, ids):
    code = code_only(text)
    faults = []

    def fault(offset, literal, where):
        v = value(literal)
        if v < LOWEST_CHECKED or v not in ids:
            return
        line = code.count("\n", 0, offset) + 1
        faults.append("%s:%d: %s %s is the property id %s; write the name" % (rel, line, where, literal, ids[v]))

    for m in CASE_LABEL.finditer(code):
        fault(m.start(1), m.group(1), "switch label")
    for m in PROPERTY_CALL.finditer(code):
        fault(m.start(1), m.group(1), "property call with")
    for m in COMMAND_CALL.finditer(code):
        end = closing(code, m.end())
        for n in NUMBER.finditer(code, m.end(), end):
            fault(n.start(1), n.group(1), "command made with")
    # One fault per place: a literal can be both a command's and a call's.
    return list(dict.fromkeys(faults))


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else
                           os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    try:
        ids = load_ids(root)
    except OSError as e:
        print("%s: cannot be read: %s" % (ID_LIST, e))
        return 1
    if not ids:
        print("%s: no ids read" % ID_LIST)
        return 1
    faults = []
    for top in CHECKED_TOPS:
        base = os.path.join(root, top)
        if not os.path.isdir(base):
            continue
        for folder, dirs, files in os.walk(base):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                rel = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                if rel in DATA_TABLES:
                    continue
                with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                    faults.extend(check_text(rel, f.read(), ids))
    for f in faults:
        print(f)
    if faults:
        print("%d property id(s) written as numbers" % len(faults), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
