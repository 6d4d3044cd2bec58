// Raises a panel's clipboard flags for the length of a copy (the writing and
// state-copy flags) or of a paste (the clipboard-paste flag the code setters
// relax their checks for) and lowers them again on every way out. A null
// panel is left alone.
#pragma once

#include <cstdint>

class IQ7PagePanel;

class CPanelClipboardFlags {
public:
    // A copy: sets the writing flags; both go back to 0 afterwards.
    CPanelClipboardFlags(IQ7PagePanel* panel, std::int32_t writing, std::int32_t stateCopy);
    // A paste: sets the clipboard-paste flag; it is cleared afterwards.
    explicit CPanelClipboardFlags(IQ7PagePanel* panel);
    ~CPanelClipboardFlags();
    CPanelClipboardFlags(const CPanelClipboardFlags&) = delete;
    CPanelClipboardFlags& operator=(const CPanelClipboardFlags&) = delete;

private:
    IQ7PagePanel* m_panel;
    bool m_paste;
};
