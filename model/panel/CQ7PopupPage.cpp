#include "model/panel/CQ7PopupPage.h"

#include "model/panel/CQ7Panel.h"

CQ7PopupPage::CQ7PopupPage(CQ7Panel* panel) : CQ7Page(Q7ObjectClass::PopupPage, panel)
{
    m_popupType = kPopupTypePopup;
    // A popup page has no page event actions of its own.
    m_takesEvents = 0;
    m_name = "Popup Page";
    m_left = 0;
    m_top = 0;
    m_width = 15;
    m_height = 15;
    if (panel) {
        m_boundWidth = panel->Width();
        m_boundHeight = panel->Height();
    }
    BindOwnState();
}

CQ7PopupPage::~CQ7PopupPage() { ClearAppParameters(); }
