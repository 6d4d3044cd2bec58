// A popup page of an open project: a popup, a sub-page or an application
// window (popup types 1, 2 and 3). Popup pages have ids from 502 to 1001.
#pragma once

#include "model/panel/CQ7Page.h"

class CQ7PopupPage : public CQ7Page {
public:
    // A popup page of the panel (the panel may be null); popup type 1.
    explicit CQ7PopupPage(CQ7Panel* panel);
    ~CQ7PopupPage() override;
};
