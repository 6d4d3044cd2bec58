// Takes back the files a paste stores from the moment it is made, unless the
// paste keeps them (what was pasted got into the project): a paste that stops
// once its images and sounds are stored leaves none of them behind without
// an object or an undo record.
#pragma once

#include "model/panel/IQ7PagePanel.h"

#include <cstdint>

class PastedFilesTakeBack {
public:
    // A null panel takes nothing back.
    explicit PastedFilesTakeBack(IQ7PagePanel* panel) : m_panel(panel), m_mark(panel ? panel->MarkPastedFiles() : 0) {}
    ~PastedFilesTakeBack()
    {
        if (m_panel) m_panel->TakeBackPastedFiles(m_mark);
    }
    PastedFilesTakeBack(const PastedFilesTakeBack&) = delete;
    PastedFilesTakeBack& operator=(const PastedFilesTakeBack&) = delete;
    void Keep() { m_panel = nullptr; }

private:
    IQ7PagePanel* m_panel;
    std::int32_t m_mark;
};
