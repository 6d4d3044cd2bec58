// Offscreen test windows for the property grid: a grid that records its
// hooks (and can be told to act from inside them), a row that records its
// edits, a window that holds grids and the settings profile of a test.
#pragma once

#include "platform/settings/CSettingsStore.h"
#include "ui/common/CAppProfile.h"
#include "ui/properties/grid/CPropertyCategory.h"
#include "ui/properties/grid/CPropertyItemBase.h"
#include "ui/properties/grid/CPropertyListCtrl.h"

#include "support/ScopedTempFolder.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GridTest {

// A grid that notes every hook call as "Hook(name[,value])" and runs an
// optional action from inside the value and edit hooks.
class CRecordingGrid : public CPropertyListCtrl {
public:
    using CPropertyListCtrl::CPropertyListCtrl;

    bool OnValueChanging(CPropertyItemBase* item, const VARIANT&) override
    {
        Note("OnValueChanging", item);
        if (onValueChanging) onValueChanging(item);
        return allowChange;
    }
    void OnValueChanged(CPropertyItemBase* item, const VARIANT& value) override
    {
        (void)value;
        Note("OnValueChanged", item);
        if (onValueChanged) onValueChanged(item);
    }
    void OnBeginEdit(CPropertyItemBase* item) override { Note("OnBeginEdit", item); }
    void OnEndEdit(CPropertyItemBase* item) override
    {
        Note("OnEndEdit", item);
        if (onEndEdit) onEndEdit(item);
    }
    void OnCheckChanged(CPropertyItemBase* item, std::int32_t state) override
    {
        Note("OnCheckChanged", item, std::to_string(state));
    }
    void OnSelectionChanged(CPropertyItemBase* item, bool selected) override
    {
        Note("OnSelectionChanged", item, selected ? "1" : "0");
    }
    void OnExpandChanged(CPropertyItemBase* item, bool expanded) override
    {
        Note("OnExpandChanged", item, expanded ? "1" : "0");
    }
    void OnEndDrag(CPropertyItemBase* item) override { Note("OnEndDrag", item); }

    void Note(const std::string& hook, CPropertyItemBase* item, const std::string& extra = "")
    {
        std::string line = hook + "(" + (item ? item->GetName() : std::string("none"));
        if (!extra.empty()) line += "," + extra;
        calls.push_back(line + ")");
    }
    std::vector<std::string> Calls(const std::string& hook) const
    {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind(hook + "(", 0) == 0) out.push_back(c);
        return out;
    }

    std::vector<std::string> calls;
    bool allowChange = true;
    std::function<void(CPropertyItemBase*)> onValueChanging, onValueChanged, onEndEdit;
};

// A row with an editor of its own: it notes when its edit begins and ends
// (with or without commit).
// Each entry also goes to the shared log when one is given, which outlives
// the row.
class CEditingRow : public CPropertyItemBase {
public:
    using CPropertyItemBase::CPropertyItemBase;
    void BeginEdit(const QRect& cell) override
    {
        editing = true;
        editCell = cell;
        Log("begin");
        CPropertyItemBase::BeginEdit(cell);
    }
    bool EndEdit(bool commit) override
    {
        if (editing) Log(commit ? "commit" : "drop");
        editing = false;
        return CPropertyItemBase::EndEdit(commit);
    }
    void OnChar(const QRect& cell, int character) override
    {
        if (character != 13 && character != 32) Log("char " + std::to_string(character));
        CPropertyItemBase::OnChar(cell, character);
    }
    void OnDelete(const QRect&) override { Log("delete"); }
    void OnEndDrag() override { Log("end drag"); }
    void OnButtonDown(int id) override { Log("down " + std::to_string(id)); }
    void OnButtonUp(int id) override { Log("up " + std::to_string(id)); }
    void OnButtonClicked(int id) override
    {
        Log("clicked " + std::to_string(id));
        if (onClicked) onClicked();
    }
    void Log(const std::string& entry)
    {
        log.push_back(entry);
        if (sharedLog) sharedLog->push_back(entry);
    }
    bool editing = false;
    QRect editCell;
    std::vector<std::string> log;
    std::vector<std::string>* sharedLog = nullptr;
    std::function<void()> onClicked;
};

// Mouse events as the window system sends them, in client coordinates.
inline void Mouse(QWidget* widget, QEvent::Type type, const QPoint& at, Qt::MouseButton button,
                  Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, modifiers);
    QApplication::sendEvent(widget, &event);
}
inline void Press(QWidget* w, const QPoint& at)
{
    Mouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
}
inline void Release(QWidget* w, const QPoint& at)
{
    Mouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}
inline void MoveHeld(QWidget* w, const QPoint& at) { Mouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
inline void Click(QWidget* w, const QPoint& at)
{
    Press(w, at);
    Release(w, at);
}
// Press, release, double click, release: the order a double click arrives in.
inline void DoubleClick(QWidget* w, const QPoint& at)
{
    Click(w, at);
    Mouse(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    Release(w, at);
}

// A top-level window of a fixed size that holds the grids of a test.
class CTestWindow {
public:
    CTestWindow(int width = 400, int height = 300)
    {
        window = std::make_unique<QWidget>();
        window->resize(width, height);
    }
    // A grid filling the given rectangle of the window.
    template <typename Grid = CRecordingGrid>
    Grid* AddGrid(std::uint32_t style, const QRect& rect, int controlId = 100)
    {
        auto* grid = new Grid;
        grid->Create(style | WS_VISIBLE, rect, window.get(), controlId);
        return grid;
    }
    void Show()
    {
        window->show();
        window->activateWindow();
        (void)QTest::qWaitForWindowExposed(window.get());
        (void)QTest::qWaitForWindowActive(window.get());
        QApplication::processEvents();
    }
    std::unique_ptr<QWidget> window;
};

// The settings profile the application object would register: a private
// store under a temporary folder.
class CTestProfile {
public:
    CTestProfile() : store(folder.File("settings")) { CAppProfile::Register(&store, "ORV Corp.", "Ravlin5"); }
    ~CTestProfile() { CAppProfile::Unregister(); }
    RavlinTestSupport::ScopedTempFolder folder;
    CSettingsStore store;
};

// Lets queued calls and paints run.
inline void Settle()
{
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Runs the event loop until the condition holds (timers fire meanwhile);
// false if it never did in a long while.
inline bool WaitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 2000; ++i) {
        if (condition()) return true;
        QTest::qWait(10);
    }
    return condition();
}

// The grid's client area as the screen shows it.
inline QImage Grab(CPropertyListCtrl& grid)
{
    Settle();
    QImage image = grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    Settle();
    return image;
}

inline QColor Pixel(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

inline QColor Sys(COLORREF colour) { return ToQColor(colour); }

}  // namespace GridTest
