// What the view controller asks of the open page views (the page view
// controller answers; with none registered there are no views).
#pragma once

#include "platform/ResultCodes.h"
#include "ui/viewctl/CTargID.h"

#include <cstdint>
#include <vector>

class IPageViews {
public:
    struct ViewState {
        CTargID page;                 // the view's page-level target
        bool externalShown = false;   // the view shows its external buttons
        bool hasExternalSet = false;  // the page has an external-button set
    };

    virtual ~IPageViews() = default;
    // Whether there is a view of the page (a page-level target).
    virtual bool HasView(const CTargID& page) const = 0;
    // Whether the view of the page shows the popup page.
    virtual bool IsPopupPageShown(const CTargID& page, std::int32_t popupPageId) const = 0;
    // Shows (value 1 or another non-zero value) or hides (0) the external
    // buttons in the view of the page.
    virtual void ShowExternalButtons(const CTargID& page, std::int32_t value) = 0;
    // Steps the displayed state of the buttons named by the targets in the
    // view of the first target's page: reset to state 1 (204), one state
    // back (205), one on (206), or the given state (207). 0 when done.
    virtual HRESULT SetDisplayState(const std::vector<CTargID>& targets, std::int32_t request, std::int32_t state) = 0;
    // The views of the panel's pages, in the controller's order.
    virtual std::vector<ViewState> GetViewsOfPanel(std::int32_t panelId) const = 0;
};
