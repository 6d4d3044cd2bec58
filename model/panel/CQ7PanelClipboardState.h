// The panel's clipboard state: the writing flags a copy raises (the
// state-copy flag alone for a state) and the clipboard-paste flag a paste
// raises, for which the code setters relax their checks. The copies and
// pastes themselves stay on the panel, as they need its pages and
// resources; its flag methods forward here.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>

class CQ7PanelClipboardState {
public:
    void SetWritingFlags(std::int32_t writing, std::int32_t stateCopy)
    {
        m_writing = writing;
        m_stateCopy = stateCopy;
    }
    std::int32_t WritingFlag() const { return m_writing; }
    std::int32_t StateCopyFlag() const { return m_stateCopy; }
    void SetPasteFlag(VARIANT_BOOL on) { m_paste = on ? VARIANT_TRUE : VARIANT_FALSE; }
    VARIANT_BOOL PasteFlag() const { return m_paste; }

private:
    std::int32_t m_writing = 0;
    std::int32_t m_stateCopy = 0;
    VARIANT_BOOL m_paste = VARIANT_FALSE;
};
