#include "model/panel/CQ7PopupPage.h"

CQ7PopupPage::CQ7PopupPage(CQ7Panel* panel) : CQ7Page(Q7ObjectClass::PopupPage, panel)
{
    m_popupType = kPopupTypePopup;
    BindOwnState();
}

CQ7PopupPage::~CQ7PopupPage() = default;
