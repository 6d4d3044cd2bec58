// Raises a panel's clipboard flags for the length of a copy (the writing and
// state-copy flags) or of a paste (the clipboard-paste flag the code setters
// relax their checks for) and lowers them again on every way out. A null
// panel is left alone.
#pragma once

#include <cstdint>

class CQ7Panel;

class CPanelClipboardFlags {
public:
    // A copy: sets the writing flags; both go back to 0 afterwards.
    CPanelClipboardFlags(CQ7Panel* panel, std::int32_t writing, std::int32_t stateCopy);
    // A paste: sets the clipboard-paste flag; it is cleared afterwards.
    explicit CPanelClipboardFlags(CQ7Panel* panel);
    ~CPanelClipboardFlags();
    CPanelClipboardFlags(const CPanelClipboardFlags&) = delete;
    CPanelClipboardFlags& operator=(const CPanelClipboardFlags&) = delete;

private:
    CQ7Panel* m_panel;
    bool m_paste;
};
