// The figures of the selection that the command-state rules read on every
// refresh (the summary, the counts, the selected items of the page and where
// the edit focus stands), kept until the selection or the indicated list
// changes or the view controller tells of anything (an executed command may
// change a button's kind). Reading them afresh costs work per selected
// button; a refresh with the kept figures costs a comparison of two lists.
#pragma once

#include "ui/viewctl/CViewController.h"

#include <cstdint>

class CSelectionSummaryCache {
public:
    struct Figures {
        CViewController::SelectionSummary summary;
        CViewController::SelectionSummary counts;
        std::int32_t selectedItemCount = 0;
        bool editFocusOnFirst = false;
        bool editFocusOnLast = false;
    };

    // Forget the kept figures (any hint of the view controller).
    void Invalidate() { m_valid = false; }
    // The figures of the current selection, read again when it changed.
    const Figures& Get(const CViewController& views);

private:
    static bool Same(const CViewController::Targets& a, const CViewController::Targets& b);

    bool m_valid = false;
    bool m_applyToAll = false;  // the edit-focus figures depend on it
    CViewController::Targets m_selection, m_indicated;
    Figures m_figures;
};
