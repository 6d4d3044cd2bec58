#!/usr/bin/env python3
"""Runs the include-direction check on small trees made here: a clean tree
passes, and each tree that adds one bad line (an include of a higher rank,
spelled with quotes, angle brackets or a relative path; the model including
the renderer; a Qt header outside the widget folders; a folder without a
rank) fails and names the file."""

import os
import subprocess
import sys
import tempfile

CHECK = sys.argv[1]

CLEAN = {
    "platform/Variant.h": "#pragma once\n#include <cstdint>\n",
    "platform/file/File.h": '#pragma once\n#include "platform/Variant.h"\n',
    "platform/settings/Store.h": '#pragma once\n#include "platform/file/File.h"\n',
    "model/core/Item.h": '#pragma once\n#include "platform/settings/Store.h"\n',
    "model/command/Command.h": '#pragma once\n#include "model/core/Item.h"\n#include "model/hosts/Host.h"\n',
    "model/hosts/Host.h": '#pragma once\n#include "model/clipboard/Formats.h"\n',
    "model/clipboard/Formats.h": "#pragma once\n",
    "model/button/Button.h": '#pragma once\n#include "model/actions/Action.h"\n',
    "model/actions/Action.h": '#pragma once\n#include "model/resources/Image.h"\n',
    "model/resources/Image.h": '#pragma once\n#include <model/command/Command.h>\n',
    "model/panel/Panel.cpp": '#include "Panel.h"\n#include "model/button/Button.h"\n',
    "model/panel/Panel.h": "#pragma once\n",
    "model/docmanager/DocManager.h": '#pragma once\n#include "model/panel/Panel.h"\n',
    "support-libs/fggraphics/Renderer.h": '#pragma once\n#include "model/resources/Image.h"\n',
    "storage/Store.cpp": '#include "model/docmanager/DocManager.h"\n#include "xml/Reader.h"\n',
    "storage/xml/Reader.h": '#pragma once\n#include "storage/Store.h"\n',
    "storage/Store.h": "#pragma once\n",
    "ui/viewctl/Controller.h": '#pragma once\n#include "storage/Store.h"\n'
                               '#include "support-libs/fggraphics/Renderer.h"\n',
    "ui/pageview/View.cpp": '#include <QWidget>\n#include "ui/viewctl/Controller.h"\n',
    "ui/shell/Window.cpp": '#include <QtWidgets/QMainWindow>\n#include "ui/pageview/View.h"\n',
    "app/Main.cpp": '#include "ui/shell/Window.h"\n#include <QApplication>\n',
    "tests/AnyTest.cpp": '#include "app/Main.h"\n#include <QtCore/QString>\n',
    "support-files/Tool.cpp": '#include "app/Main.h"\n',
}

# (name, file, text, the fault's file) — each added to the clean tree alone,
# one bad line each.
FAULTS = [
    ("core includes the panel", "model/core/Bad.h", '#include "model/panel/Panel.h"\n', "model/core/Bad.h"),
    ("button includes the document manager", "model/button/Bad.cpp",
     '  #  include "model/docmanager/DocManager.h"\n', "model/button/Bad.cpp"),
    ("platform includes the model", "platform/Bad.cpp", '#include "model/core/Item.h"\n', "platform/Bad.cpp"),
    ("a platform service includes a higher one", "platform/file/Bad.cpp", '#include "platform/settings/Store.h"\n',
     "platform/file/Bad.cpp"),
    ("storage includes the user interface", "storage/Bad.h", '#include "ui/shell/Window.h"\n', "storage/Bad.h"),
    ("the renderer includes the document manager", "support-libs/fggraphics/Bad.cpp",
     '#include "model/docmanager/DocManager.h"\n', "support-libs/fggraphics/Bad.cpp"),
    ("the renderer includes storage", "support-libs/fggraphics/Bad.h", '#include "storage/Store.h"\n',
     "support-libs/fggraphics/Bad.h"),
    ("the model includes the renderer", "model/panel/Bad.cpp",
     '#include "support-libs/fggraphics/Renderer.h"\n', "model/panel/Bad.cpp"),
    ("the view controller includes the page view", "ui/viewctl/Bad.cpp", '#include "ui/pageview/View.h"\n',
     "ui/viewctl/Bad.cpp"),
    ("the view controller includes the shell", "ui/viewctl/Bad.h", '#include "ui/shell/Window.h"\n',
     "ui/viewctl/Bad.h"),
    ("the page view includes the shell", "ui/pageview/Bad.cpp", '#include "ui/shell/Window.h"\n',
     "ui/pageview/Bad.cpp"),
    ("angle-bracket include upwards", "model/resources/Bad.h", "#include <model/panel/Panel.h>\n",
     "model/resources/Bad.h"),
    ("Qt in the model", "model/panel/Bad.cpp", "#include <QString>\n", "model/panel/Bad.cpp"),
    ("Qt module header in storage", "storage/Bad.cpp", "#include <QtCore/QFile>\n", "storage/Bad.cpp"),
    ("Qt in the view controller", "ui/viewctl/Bad.cpp", "#include <QObject>\n", "ui/viewctl/Bad.cpp"),
    ("a model folder without a rank", "model/unranked/Converter.cpp", '#include "model/core/Item.h"\n',
     "model/unranked/Converter.cpp"),
    ("a user-interface folder without a rank", "ui/panes/Pane.cpp", '#include "ui/viewctl/Controller.h"\n',
     "ui/panes/Pane.cpp"),
    ("relative include upwards", "model/resources/Bad.cpp", '#include "../panel/Panel.h"\n',
     "model/resources/Bad.cpp"),
]


def make_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)


def run(root):
    done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return done.returncode, done.stdout


def main():
    failures = []
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, CLEAN)
        code, out = run(root)
        if code != 0:
            failures.append("clean tree refused (%d): %s" % (code, out))
    for name, rel, text, expected in FAULTS:
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, CLEAN)
            make_tree(root, {rel: text})
            code, out = run(root)
            if code != 1 or expected not in out or len(out.strip().splitlines()) != 1:
                failures.append("%s: exit %d, output %r" % (name, code, out))
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
