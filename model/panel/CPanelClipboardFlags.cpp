/*
 * The constructor raises the flags and notes in m_paste which kind the destructor has to lower.
 */
#include "model/panel/CPanelClipboardFlags.h"

#include "model/panel/IQ7PagePanel.h"

CPanelClipboardFlags::CPanelClipboardFlags(IQ7PagePanel* panel, std::int32_t writing, std::int32_t stateCopy)
    : m_panel(panel), m_paste(false)
{
    if (m_panel) m_panel->SetClipboardWritingFlags(writing, stateCopy);
}

CPanelClipboardFlags::CPanelClipboardFlags(IQ7PagePanel* panel) : m_panel(panel), m_paste(true)
{
    if (m_panel) m_panel->SetClipboardPasteFlag(VARIANT_TRUE);
}

CPanelClipboardFlags::~CPanelClipboardFlags()
{
    if (!m_panel) return;
    // Flags drop to fixed values, not their earlier ones, so guards of one kind must not overlap
    // on a panel.
    if (m_paste)
        m_panel->SetClipboardPasteFlag(VARIANT_FALSE);
    else
        m_panel->SetClipboardWritingFlags(0, 0);
}
