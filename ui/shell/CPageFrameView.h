// The content of a page frame: the page and its buttons drawn by the page
// view, read through the document manager, in a page view widget that owns
// its view. Opening loads the page's own state 1 and, for each button, its
// own data with states 1 and 2; other states load when they are shown.
#pragma once

#include "ui/pageview/CQtPageViewWidget.h"

#include <memory>

class CBorderCache;
class CQ7DocManager;
class CTargID;

class CPageFrameView : public CQtPageViewWidget {
public:
    // The view of a page (panel and page id of the target); null when the
    // page is not open or cannot be written or the view cannot be made.
    static CPageFrameView* Open(const CQ7DocManager& docManager, const CTargID& page, CBorderCache* borders);
    ~CPageFrameView() override;

private:
    CPageFrameView() = default;

    std::unique_ptr<CFGView> m_pageView;
};
