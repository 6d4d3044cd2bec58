/*
 * Builds a ready-drawn page widget in one call: the document manager's data is written out as
 * trees, a page view is created to their size, and the page and then its buttons are loaded into
 * it.
 */
#include "ui/shell/CPageFrameView.h"

#include "ui/shell/PageFrameTrees.h"
#include "ui/viewctl/CTargID.h"

#include <QPalette>

// The view is a member of this class and is destroyed before the base class destructor runs, which
// would otherwise still hold a pointer to it.
CPageFrameView::~CPageFrameView()
{
    // The widget lets go of the view before the view goes.
    SetView(nullptr);
}

CPageFrameView* CPageFrameView::Open(const CQ7DocManager& dm, const CTargID& page, CBorderCache* borders)
{
    const std::int32_t panelId = page.PanelID(), pageId = page.PageID();
    // Page ids from the first popup id upwards are not opened here.
    if (pageId >= CTargID::kFirstPopupPageId) return nullptr;
    PageFrameTrees trees;
    if (!WritePageFrameTrees(dm, panelId, pageId, &trees)) return nullptr;

    // Held by a unique_ptr so that the early return below deletes the widget; release() at the end
    // passes ownership to the caller.
    std::unique_ptr<CPageFrameView> widget(new CPageFrameView);
    widget->m_pageView = std::make_unique<CFGView>(panelId, pageId);
    CFGView& view = *widget->m_pageView;
    widget->SetView(&view);
    view.SetProjectFolder(trees.projectFolder);
    if (borders != nullptr) view.SetBorderCache(borders);
    // The surround is packed as 0xRRGGBB, so red 160, green 160, blue 164 becomes 0xA0A0A4.
    const QColor gutter = widget->palette().color(QPalette::Dark);
    view.SetSurroundColour(static_cast<std::uint32_t>(gutter.red()) << 16 |
                           static_cast<std::uint32_t>(gutter.green()) << 8 | static_cast<std::uint32_t>(gutter.blue()));
    if (view.Create(RECT{0, 0, trees.width, trees.height}, 1.0) == 0) return nullptr;
    // What the view cannot read is traced and left out.
    view.LoadPage(trees.page.get());
    for (PageFrameTrees::Button& button : trees.buttons) view.AddButton(button.item.get(), button.id, 1);
    view.RedrawAll();
    return widget.release();
}
