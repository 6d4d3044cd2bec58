// What a button asks of the page view that draws it: the conversion between
// page and view coordinates, and the popup pages it shows (a button of a
// popup page takes the popup page's own opacity). The page view implements
// it; a button drawn outside a view has none.
#pragma once

#include "support-libs/fggraphics/CFGRect.h"

#include <cstdint>

class CFGButton;

class IFGButtonView {
public:
    virtual ~IFGButtonView() = default;

    virtual POINT PageToView(POINT point) const = 0;
    virtual POINT ViewToPage(POINT point) const = 0;
    // The id of the page or popup page the view shows as its page, and that
    // page's own button (null when none).
    virtual std::int32_t GetShownPageId() const = 0;
    virtual CFGButton* GetPageButton() const = 0;
    // The popup page of that id the view shows over its page; null when none.
    virtual CFGButton* FindPopupPage(std::int32_t popupPageId) const = 0;
    // The panel type's text rendering kind the view keeps; false when it
    // keeps none (the button then asks its panel access).
    virtual bool GetTextRenderingType(std::int32_t* kind) const
    {
        (void)kind;
        return false;
    }
};
