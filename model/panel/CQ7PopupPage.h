// A popup page of an open project: a popup, a sub-page or an application
// window (popup types 1, 2 and 3). Popup pages have ids from 502 to 1001.
#pragma once

#include "model/panel/CQ7Page.h"

class CQ7PopupPage : public CQ7Page {
public:
    // A popup page of the panel (the panel may be null); popup type 1.
    explicit CQ7PopupPage(CQ7Panel* panel);
    ~CQ7PopupPage() override;

    // ---- Popup-group membership (the group property) ----
    // Mode 1 the default "", mode 2 VT_EMPTY while there is no group, else
    // the group name as a VT_BSTR. 1 for a null out, else 0.
    HRESULT GetGroup(VARIANT* out, std::int32_t mode) const;
    // A BSTR of fewer than 260 characters, else 1; the same name (letter case
    // counts) changes nothing. A new name makes its group when the panel has
    // none, moves the popup page from the old group to the new one and
    // deletes the old group when it is left empty; a full group (50) refuses
    // the popup page with 1 and the old group stays. "" leaves the group:
    // 0 when the old group was found, else 1. The change is recorded for
    // undo; the popup page's list entry takes the same name.
    HRESULT SetGroup(const VARIANT& value);
    const std::string& GroupName() const { return m_group; }

private:
    std::string m_group;
};
