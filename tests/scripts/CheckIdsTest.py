#!/usr/bin/env python3
"""Runs the property-id check on small trees made here: a clean tree passes,
and each tree that adds one bad line (an id written as a number in a switch
label, a command being made or a property call) fails and names the file and
the line."""

import os
import subprocess
import sys
import tempfile

CHECK = sys.argv[1]

ID_LIST = (
    "// Generic\n"
    "RVL_PROPERTY(kPropUnknown, 0x0, \"[unknown]\", VT_NULL, 0, 0, 0, nullptr)\n"
    "RVL_PROPERTY(kPropUnicode, 0x3, \"Unicode\", VT_BOOL, 0, 0, 0, nullptr)\n"
    "RVL_PROPERTY(kPropPanelDirty, 0x103, \"Dirty\", VT_BOOL, 0, 0, 0, nullptr)\n"
    "RVL_PROPERTY(kPropPageName, 0x205, \"Name\", VT_BSTR, 1, 0, 0, nullptr)\n"
    "RVL_PROPERTY_REPEAT(0x205, \"Name\", VT_BSTR, 1, 0, 0, nullptr)\n"
    "RVL_PROPERTY(kPropButtonLeft, 0x30a, \"Left\", VT_I2, 1, 0, 0, nullptr)\n"
    "RVL_PROPERTY_ID(kPropStateBitmapEntryCount, 0x418)\n"
)

CLEAN = {
    "model/core/PropertyIds.def": ID_LIST,
    # The data table may hold the numbers.
    "model/core/XmlDataDictionaryTable.cpp": "const Row kRows[] = {{0x101, 0x205, \"name\"}};\n",
    "model/panel/Page.cpp": (
        "// case 0x205: in a comment is no fault, nor \"GetProperty(517, \" in a text.\n"
        "/* switch (id) { case 517: } */\n"
        "HRESULT Page::Get(std::int32_t id, VARIANT* out)\n"
        "{\n"
        "    switch (id) {\n"
        "    case kPropPageName: return Name(out);\n"
        "    case 3: return Count(out);  // small numbers are not taken for ids\n"
        "    case 260: return S_OK;  // not an id of this list\n"
        "    default: return E_INVALIDARG;\n"
        "    }\n"
        "}\n"
        "const char* kText = \"case 0x30a:\";\n"
    ),
    "model/button/Button.cpp": (
        "auto command = CCommandBuilder(CA_SetValue, CT_Button).Property(kPropButtonLeft)\n"
        "                   .Value(VARIANT::I2(10)).Panel(1).Page(2).Button(3).Make();\n"
        "SetGeneratedStateCommand(kPropStateBitmapEntryCount, VARIANT::I4(2), m_command, this);\n"
        "const std::int32_t width = 0x30a0;  // a number, not an id\n"
    ),
    "app/MainFrame.cpp": (
        "dm->GetProperty(kPropPanelDirty, &v, panelId, 0, 0, 0, -1, 0);\n"
        "auto open = std::make_unique<CQ8Command>(CA_Open, CT_Panel, VARIANT::I4(kPropPageName),\n"
        "                                         VARIANT::Bstr(path), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);\n"
    ),
    # Protocol codes are not property ids.
    "comm/Message.cpp": "switch (function) {\ncase 259: return 1;\n}\n",
    "tests/PageTest.cpp": "EXPECT_EQ(S_OK, dm.GetProperty(517, &v, 1, 2, 0, 0, -1, 0));\n",
}

# (name, file, text, the fault's place) — each added to the clean tree alone,
# one bad line each.
FAULTS = [
    ("hex switch label", "model/panel/Bad.cpp", "switch (id) {\n    case 0x205: break;\n}\n",
     "model/panel/Bad.cpp:2:"),
    ("decimal switch label", "model/button/Bad.cpp", "switch (id) { case 778: break; }\n",
     "model/button/Bad.cpp:1:"),
    ("GetProperty with a number", "app/Bad.cpp", "dm->GetProperty(517, &v, panelId, 0, 0, 0, -1, 0);\n",
     "app/Bad.cpp:1:"),
    ("SetProperty with a number", "support-libs/fggraphics/Bad.cpp", "child.SetProperty(0x30A, &v, &redraw);\n",
     "support-libs/fggraphics/Bad.cpp:1:"),
    ("command over two lines", "ui/shell/Bad.cpp",
     "auto c = std::make_unique<CQ8Command>(CA_SetValue, CT_Page,\n    VARIANT::I4(0x205), name, 1, 2, 0, 0,\n"
     "    0, 0, 0, 0, 0, 0, 0, 0);\n", "ui/shell/Bad.cpp:2:"),
    ("command on the stack", "app/Bad.cpp", "CQ8Command show(CA_Open, CT_Page, VARIANT::I4(517), page, 1, 0);\n",
     "app/Bad.cpp:1:"),
    ("builder property", "ui/viewctl/Bad.cpp",
     "auto c = CCommandBuilder(CA_SetValue, CT_Panel).Property(259).Panel(1).Make();\n", "ui/viewctl/Bad.cpp:1:"),
    ("generated command", "model/button/Bad.cpp",
     "SetGeneratedStateCommand(1048, VARIANT::I4(0), m_command, this);\n", "model/button/Bad.cpp:1:"),
    ("storage", "storage/Bad.cpp", "switch (element) { case 0x30a: break; }\n", "storage/Bad.cpp:1:"),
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
            if code != 1 or not out.startswith(expected) or len(out.strip().splitlines()) != 1:
                failures.append("%s: exit %d, output %r" % (name, code, out))
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, {"model/panel/Page.cpp": "case 0x205: break;\n"})
        code, out = run(root)
        if code != 1:
            failures.append("a tree without the id list passed (%d): %s" % (code, out))
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
