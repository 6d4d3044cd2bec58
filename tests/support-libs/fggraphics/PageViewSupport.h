// What the page view tests share: a recording window host, a view whose
// hook operations record their calls, and page, button and popup items.
#pragma once

#include "ButtonDrawSupport.h"

#include "model/core/CQ7DataModelItem.h"
#include "support-libs/fggraphics/CFGView.h"
#include "support/PageSnapshot.h"

#include <string>
#include <vector>

namespace PageViewSupport {

class RecordingHost : public IFGViewHost {
public:
    void InvalidateClientRect(const RECT& rect, bool erase) override { invalidated.push_back(rect), (void)erase; }
    void UpdateNow() override { ++updates; }
    void ResizeWindow(std::int32_t w, std::int32_t h) override { window = POINT{w, h}; }
    void ResizeParentFrame(std::int32_t w, std::int32_t h) override { frame = POINT{w, h}; }
    bool SetNamedCursor(const std::string& name) override
    {
        if (name == "MOVE_CURSOR" && !moveCursorLoads)
            return false;
        cursors.push_back(name);
        return true;
    }
    bool SetSystemCursor(ECursor kind) override
    {
        cursors.push_back("#" + std::to_string(static_cast<int>(kind)));
        return true;
    }
    bool IsWaitCursorShowing() const override { return waitCursor; }
    POINT MousePosition() const override { return mouse; }
    bool IsPrimaryButtonDown() const override { return buttonDown; }
    std::uint32_t Modifiers() const override { return modifiers; }
    void StartTimer(std::int32_t id, std::int32_t ms) override { timer = id, period = ms; }
    void StopTimer(std::int32_t id) override
    {
        if (timer == id)
            timer = 0;
        ++timerStops;
    }
    std::int32_t EdgeWidth() const override { return 2; }
    std::int32_t EdgeHeight() const override { return 2; }
    std::int32_t CaptionHeight() const override { return 20; }
    void DrawOutline(const RECT& rect) override { outlines.push_back(rect); }

    std::vector<RECT> invalidated, outlines;
    std::vector<std::string> cursors;
    POINT window{}, frame{}, mouse{};
    bool buttonDown = false, waitCursor = false, moveCursorLoads = true;
    std::uint32_t modifiers = 0;
    std::int32_t timer = 0, period = 0, timerStops = 0, updates = 0;
};

// A view whose hooks record their calls in order ("name" per call).
class RecordingView : public CFGView {
public:
    using CFGView::CFGView;
    void OnGestureEnd() override { calls.push_back("end"); }
    void OnMousePosition(std::int32_t x, std::int32_t y) override { position = POINT{x, y}; }
    void OnHoverItem(const FGItemRecord& item) override { hovered = item; }
    void OnDrawButtonRect(const CFGRect& r) override { calls.push_back("button"), drawn = r; }
    void OnDrawPopupRect(const CFGRect& r) override { calls.push_back("popup"), drawn = r; }
    void OnDrawPopupButtonRect(std::int32_t id, const CFGRect& r) override
    {
        calls.push_back("popupButton"), drawn = r, popupId = id;
    }
    std::int32_t AcceptItem(const FGItemRecord& item) override
    {
        ++acceptCalls;
        for (std::int32_t refused : refuse)
            if (refused == item.buttonId)
                return 0;
        return 1;
    }
    void OnSelectionChanged(const std::vector<FGItemRecord>& items, std::int32_t add) override
    {
        calls.push_back("select"), records = items, addFlag = add;
    }
    void OnDeselectItems(const std::vector<FGItemRecord>& items) override { calls.push_back("deselect"), records = items; }
    void OnItemsMoved(const std::vector<FGItemRecord>& items, std::int32_t kind) override
    {
        calls.push_back("moved"), records = items, movedKind = kind;
    }
    void OnPropertyTool(const FGItemRecord& item, std::int32_t mode) override
    {
        calls.push_back("tool"), records = {item}, toolMode = mode;
    }

    std::vector<std::string> calls;
    std::vector<FGItemRecord> records;
    std::vector<std::int32_t> refuse;
    FGItemRecord hovered;
    CFGRect drawn;
    POINT position{};
    std::int32_t popupId = 0, addFlag = -1, movedKind = 0, toolMode = 0, acceptCalls = 0;
};

inline void Add(CQ7DataModelItem& parent, std::int32_t id, VARIANT v) { parent.AddChild(new CQ7DataModelItem(id, &v)); }

inline CQ7DataModelItem* StateItem(const std::string& fill)
{
    auto* state = new CQ7DataModelItem(0x401);
    Add(*state, kPropStateNumber, VARIANT::I4(1));
    Add(*state, kPropStateFillColor, VARIANT::Bstr(fill));
    return state;
}

inline CQ7DataModelItem* ButtonItem(int id, int l, int t, int w, int h, const std::string& fill, int z = 0)
{
    auto* button = new CQ7DataModelItem(0x301);
    Add(*button, 0x304, VARIANT::I2(0));
    Add(*button, 0x302, VARIANT::I4(id));
    Add(*button, 0x30A, VARIANT::I2(static_cast<std::int16_t>(l)));
    Add(*button, 0x30B, VARIANT::I2(static_cast<std::int16_t>(t)));
    Add(*button, 0x30C, VARIANT::I2(static_cast<std::int16_t>(w)));
    Add(*button, 0x30D, VARIANT::I2(static_cast<std::int16_t>(h)));
    if (z != 0)
        Add(*button, 0x30F, VARIANT::I4(z));
    button->AddChild(StateItem(fill));
    return button;
}

// An item whose first child holds the given children (a page or popup page).
inline std::unique_ptr<CQ7DataModelItem> Wrapped(std::vector<CQ7DataModelItem*> children)
{
    auto root = std::make_unique<CQ7DataModelItem>(0x200);
    auto* element = new CQ7DataModelItem(0x201);
    for (CQ7DataModelItem* child : children)
        element->AddChild(child);
    root->AddChild(element);
    return root;
}

inline std::uint32_t Rgb(int r, int g, int b) { return CFGSurfaceKit::MakeColor(r, g, b); }

class ViewFixture : public ButtonDrawSupport::DrawFixture {
protected:
    void TearDown() override
    {
        view.reset();
        DrawFixture::TearDown();
    }
    // A view of a page of the given size, created at a zoom and wired.
    RecordingView& MakeView(int pageId, int width, int height, double zoom = 1.0)
    {
        view = std::make_unique<RecordingView>(1, pageId);
        view->SetHost(&host);
        view->SetPanelAccess(m_access.get());
        view->SetBorderCache(&m_borders);
        view->SetProjectFolder(m_project.Path());
        EXPECT_EQ(view->Create(RECT{0, 0, width, height}, zoom), 1);
        return *view;
    }
    void AddButton(int id, int l, int t, int w, int h, const std::string& fill, int z = 0)
    {
        auto item = ButtonItem(id, l, t, w, h, fill, z);
        ASSERT_EQ(view->AddButton(item, id, 1), S_OK);
        delete item;
    }
    std::uint32_t Main(int x, int y) const
    {
        return CFGSurfaceKit::Instance().GetSurface(view->MainSurface())->GetPixel(x, y);
    }
    // Saves the main surface when a test failed so far.
    void SaveOnFailure(const std::string& name) const
    {
        if (::testing::Test::HasFailure())
            PageSnapshot::WriteSurface(view->MainSurface(), PageSnapshot::SnapshotPath(name));
    }

    RecordingHost host;
    std::unique_ptr<RecordingView> view;
};

}  // namespace PageViewSupport
