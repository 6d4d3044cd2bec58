#!/usr/bin/env python3
"""Fails when a source file includes a header of a folder ranked above its own.

Every folder that holds sources has a rank; a file may include headers of
its own rank and of the ranks below. Lowest first:

     0  platform                      values, result codes, text, trace
     1  platform/file, dynload, fonts, instance, threading
     2  platform/imaging, settings, workdir, filewatch, fetch
     3  model/core, model/command, model/clipboard, model/hosts
     4  model/resources
     3  support-libs/q8apps           the application catalogue, its provider and update (no Qt)
     5  support-libs/fggraphics       the renderer: sees the model's lower layers only
     6  model/actions
     7  model/button
     8  model/panel
        model/arrange                 the arrange and power-assign operations of the holders
        model/tools                   the property painter's paint of holders and buttons
     9  model/docmanager
    10  storage, storage/xml          one library
        model/convert                 panel conversion (names, images, geometry)
        reports                       the programmer's report (no Qt)
    11  comm, transfer, ir
    12  ui/viewctl                    the view controllers' core (no Qt)
        ui/viewctl/arrange            the arrange tools' commands and expansions (no Qt)
        ui/render                     the renderer's services over the model (no Qt)
    13  ui/tools/searchcore           the find-and-replace engine (no Qt)
        ui/tools/paintcore            the property clipboard (no Qt)
        ui/pageexport                 pictures of pages for export and the clipboard (no Qt)
    13  ui/common, ui/pageview         shared widgets and the page widget
        ui/common/dialogs             the shared dialogs
        ui/common/controls, preferences  shared controls; the preferences store and sheet
        ui/common/sound               the sound output; sound/qtmm its player on Qt Multimedia
        ui/common/printing            printed text; printing/module the print support module
        ui/properties/colour          the colour dialog (the preferences' colour buttons open it)
    14  ui/properties/grid, ui/properties/rows, ui/navigator
        ui/navigator/workspace        the navigator's core (no Qt)
        ui/properties/lists, ui/properties/pane   the Properties pane and its lists
        ui/dialogs                    the project dialogs
        ui/editors/actions            the event-action editors and the Events list
    15  ui/shell, ui/statebrowser, ui/navigator/tree
        ui/resources                  the resource manager and import
        ui/tools/arrange              the Alignment & Sizing and Power Assign dialogs
        ui/tools/search               the find and replace dialogs and their grid
        ui/tools/painter              the Property Painter window and its list
        ui/statewizard                the animation wizard and its frame sequences
        ui/editors/dynamicdata (14)   the dynamic-data mapping editors
        ui/editors/subpagesets        the sub-page set editor
        ui/editors/dropgroups         the drop-target group editor
        ui/editors/appwindows         the image-file list and Add Application Window
        ui/editors/appparams (14)     Edit Parameter List
    16  app
    17  app/main

The renderer and the model stand side by side: no model folder includes the
renderer, though its rank lies below theirs (KEPT_APART).

Quoted includes are looked up beside the including file first, then from
the source root; angle-bracket includes that name a file of the source tree
(<model/core/...>) are checked the same way. bench/, fuzz/ and tests/ may
include anything. Qt headers (<Q...>, <Qt...>) are allowed only in the
widget folders (QT_ALLOWED). A folder holding sources without a rank fails:
a new folder takes its place in RANKS before it holds code.

Usage: check-include-layers.py [source-root]   (default: the repository)
Prints one line per fault and exits 1 when there is any, else 0.
"""

import os
import re
import sys

# Folder -> rank; each folder holding sources needs its own row.
RANKS = {
    "platform": 0,
    "platform/file": 1,
    "platform/dynload": 1,
    "platform/fonts": 1,
    "platform/instance": 1,
    "platform/threading": 1,
    "platform/net": 1,
    "platform/serial": 2,
    "platform/imaging": 2,
    "platform/settings": 2,
    "platform/workdir": 2,
    "platform/filewatch": 2,
    "platform/fetch": 2,
    "model/core": 3,
    "model/command": 3,
    "model/clipboard": 3,
    "model/hosts": 3,
    "model/resources": 4,
    "support-libs/q8apps": 3,
    "support-libs/fggraphics": 5,
    "model/actions": 6,
    "model/button": 7,
    "model/panel": 8,
    "model/arrange": 8,
    "model/tools": 8,
    "model/docmanager": 9,
    "model/convert": 10,
    "storage": 10,
    "storage/xml": 10,
    "reports": 10,
    "comm": 11,
    "transfer": 11,
    "ir": 11,
    "ui/viewctl": 12,
    "ui/viewctl/preview": 12,
    "ui/viewctl/positioning": 12,
    "ui/viewctl/arrange": 12,
    "ui/render": 12,
    "ui/pageexport": 13,
    "ui/tools/searchcore": 13,
    "ui/tools/paintcore": 13,
    "ui/common": 13,
    "ui/common/dialogs": 13,
    "ui/common/dialogs/names": 13,
    "ui/common/controls": 13,
    "ui/common/preferences": 13,
    "ui/common/printing": 13,
    "ui/common/printing/module": 13,
    "ui/common/sound": 13,
    "ui/common/sound/qtmm": 13,
    "ui/properties/colour": 13,
    "ui/pageview": 13,
    "ui/properties/grid": 14,
    "ui/properties/rows": 14,
    "ui/properties/lists": 14,
    "ui/properties/pane": 14,
    "ui/properties/states": 14,
    "ui/properties/palette": 14,
    "ui/editors/actions": 14,
    "ui/navigator": 14,
    "ui/navigator/workspace": 14,
    "ui/navigator/tree": 15,
    "ui/dialogs": 14,
    "ui/transfer": 14,
    "ui/shell": 15,
    "ui/statebrowser": 15,
    "ui/viewctl/preview/pane": 15,
    "ui/viewctl/positioning/dialog": 15,
    "ui/resources": 15,
    "ui/tools/arrange": 15,
    "ui/tools/search": 15,
    "ui/tools/painter": 15,
    "ui/statewizard": 15,
    "ui/editors/dynamicdata": 14,
    "ui/editors/subpagesets": 15,
    "ui/editors/dropgroups": 15,
    "ui/editors/appwindows": 15,
    "ui/editors/appparams": 14,
    "app": 16,
    "app/main": 17,
}

# Top folders whose sources are checked (every other top folder is free).
CHECKED_TOPS = ("platform", "model", "support-libs", "storage", "comm", "transfer", "ir", "ui", "app")

# (folder prefix of the including file, folder prefix of the header): never,
# whatever the ranks say.
KEPT_APART = (
    ("model", "support-libs"),
)

# Folders (and the folders below them) where Qt headers may be included.
QT_ALLOWED = ("ui/common", "ui/common/dialogs", "ui/common/controls", "ui/common/preferences", "ui/pageview", "ui/properties",
              "ui/navigator", "ui/shell", "ui/statebrowser", "app",
              "ui/dialogs",
              "ui/transfer")
QT_ALLOWED += ("ui/resources",)
QT_ALLOWED += ("ui/viewctl/preview/pane", "ui/viewctl/positioning/dialog")
QT_ALLOWED += ("ui/tools/arrange",)
QT_ALLOWED += ("ui/statewizard",)
QT_ALLOWED += ("ui/editors/actions",)
QT_ALLOWED += ("ui/editors/appwindows", "ui/editors/appparams")
QT_ALLOWED += ("ui/tools/search",)
QT_ALLOWED += ("ui/tools/painter",)
QT_ALLOWED += ("ui/editors/dynamicdata",)
QT_ALLOWED += ("ui/editors/subpagesets",)
QT_ALLOWED += ("ui/editors/dropgroups",)

# Includes that go up on purpose or until a move lands:
# (including file, included header) -> reason.
EXCEPTIONS = {
}

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc", ".def")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^Qt|^Q[A-Z]")


def under(path, prefix):
    return path == prefix or path.startswith(prefix + "/")


def rank_of(folder):
    return RANKS.get(folder)


def resolve(root, including, header, kind):
    """The root-relative path an include names inside the tree, or None.

    A quoted include is looked up beside the including file, then from the
    root, and taken as root-relative when neither is there; an
    angle-bracket include counts only when it names a file of the tree.
    """
    candidates = []
    if kind == '"':
        candidates.append(os.path.normpath(os.path.join(os.path.dirname(including), header)))
    candidates.append(os.path.normpath(header))
    for candidate in candidates:
        if candidate.startswith("..") or os.path.isabs(candidate):
            continue
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate.replace(os.sep, "/")
    if kind == '"':
        return os.path.normpath(header).replace(os.sep, "/")
    return None


def check_file(root, rel):
    faults = []
    folder = os.path.dirname(rel)
    own = rank_of(folder)
    if own is None:
        return ["%s: lies in %s/, which has no rank; give the folder a place in RANKS" % (rel, folder)]
    try:
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
    except OSError as e:
        return ["%s: cannot be read: %s" % (rel, e)]
    qt_allowed = any(under(folder, prefix) for prefix in QT_ALLOWED)
    for number, line in enumerate(lines, 1):
        m = INCLUDE.match(line)
        if not m:
            continue
        kind, header = m.groups()
        target = resolve(root, rel, header, kind)
        if target is None:
            if kind == "<" and QT_HEADER.match(header) and not qt_allowed:
                faults.append("%s:%d: includes the Qt header <%s> outside the widget folders"
                              % (rel, number, header))
            continue
        if (rel, target) in EXCEPTIONS:
            continue
        theirs_folder = os.path.dirname(target)
        if theirs_folder == folder:
            continue
        spelled = '"%s"' % header if kind == '"' else "<%s>" % header
        apart = [p for p in KEPT_APART if under(folder, p[0]) and under(theirs_folder, p[1])]
        if apart:
            faults.append("%s:%d: includes %s of %s/, which %s/ never includes"
                          % (rel, number, spelled, theirs_folder, apart[0][0]))
            continue
        theirs = rank_of(theirs_folder)
        top = target.split("/", 1)[0]
        if theirs is None:
            if top in CHECKED_TOPS:
                faults.append("%s:%d: includes %s of %s/, which has no rank"
                              % (rel, number, spelled, theirs_folder))
            continue
        if theirs > own:
            faults.append("%s:%d: includes %s of %s/ (rank %d), above its own %s/ (rank %d)"
                          % (rel, number, spelled, theirs_folder, theirs, folder, own))
    return faults


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else
                           os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    faults = []
    for top in CHECKED_TOPS:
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
        print("%d include(s) against the folder ranks" % len(faults), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
