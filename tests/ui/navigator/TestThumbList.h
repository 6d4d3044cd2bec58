// A thumbnail list and thumbnails for the tests: the list records its hooks
// and beeps, the thumbnails fill their image with one colour and count
// their paints; a type-ahead timer the test fires by hand.
#pragma once

#include "ui/navigator/CThumbListCtrl.h"
#include "ui/navigator/CThumbnailBase.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Provides the list, thumbnail and timer that the navigator tests work with, along with helpers to
// fill a list and read it back as captions. The list overrides its hooks to write into public
// fields, which a test reads after an action or sets beforehand to steer an answer. Thumbnails are
// created with new and handed to a list or a group, which then deletes them, and an optional
// counter reports their destruction. MakeList returns a list that is already shown and laid out,
// so rectangles can be asked for at once.
class CTestThumbnail : public CThumbnailBase {
public:
    explicit CTestThumbnail(std::string caption, QColor colour = QColor(200, 30, 30), int* deaths = nullptr)
        : CThumbnailBase(std::move(caption), nullptr), m_colour(colour), m_deaths(deaths)
    {
    }
    ~CTestThumbnail() override
    {
        // The counter belongs to the test and must outlive the thumbnail, so declare it before the
        // list.
        if (m_deaths) ++*m_deaths;
    }
    void Draw(QPainter& painter, const QRect& image) override
    {
        // Counted before the branch, so a group's paint counts as well. A group leaves its picture
        // to the base class instead of filling it with the colour.
        ++draws;
        if (HasChildren()) {
            CThumbnailBase::Draw(painter, image);
            return;
        }
        painter.fillRect(image, m_colour);
    }
    int draws = 0;

private:
    QColor m_colour;
    int* m_deaths;
};

// Stands in for the type-ahead timer without any real time passing. Start replaces the callback
// and counts restarts; Kill only clears the flag and keeps the callback.
class CManualTimer : public CTLCTimer {
public:
    void Start(int milliseconds, std::function<void()> fired) override
    {
        running = true;
        interval = milliseconds;
        m_fired = std::move(fired);
        ++starts;
    }
    void Kill() override { running = false; }
    bool IsRunning() const override { return running; }
    void Fire()
    {
        // Does nothing before Start or after Kill. Firing does not clear running, so a test may
        // fire repeatedly until something kills the timer.
        if (running && m_fired) m_fired();
    }
    bool running = false;
    int interval = 0;
    int starts = 0;

private:
    std::function<void()> m_fired;
};

class CTestThumbList : public CThumbListCtrl {
public:
    CTestThumbList()
    {
        auto timer = std::make_unique<CManualTimer>();
        // The raw pointer must be taken before the move empties the local of the same name. The
        // list owns the timer from then on, so this pointer is valid only while the list keeps it.
        this->timer = timer.get();
        SetTypeAheadTimer(std::move(timer));
    }
    void MessageBeep() override { ++beeps; }
    // GetViewMode is asked inside the hook, so the text records which mode the list reports at
    // that very moment, before and after the change.
    void OnViewModeChanging(int mode) override { modeEvents.push_back("to " + std::to_string(mode) + " from " + std::to_string(GetViewMode())); }
    void OnViewModeChanged(int old) override { modeEvents.push_back("was " + std::to_string(old) + " now " + std::to_string(GetViewMode())); }
    void OnThumbnailSizeChanged(int, int) override { ++sizeChanges; }
    void OnExtentChanged(int, int) override { ++extentChanges; }
    void OnSelectionChanged(const std::vector<CThumbnailBase*>& selected) override
    {
        ++selectionChanges;
        lastSelection = selected;
    }
    void OnThumbnailSelected(CThumbnailBase* t, bool on) override { log.push_back((on ? "sel " : "desel ") + t->GetCaption()); }
    void OnThumbnailFocused(CThumbnailBase* t, bool on) override { log.push_back((on ? "focus " : "unfocus ") + t->GetCaption()); }
    void OnThumbnailActivated(CThumbnailBase* t) override { activated.push_back(t); }
    void OnThumbnailRightClick(CThumbnailBase* t, std::uint32_t, int, int) override
    {
        ++rightClicks;
        rightClicked = t;
    }
    // The flag can only turn a yes into a no: with owns true the base class still decides.
    // CanBeginDrag works the same way.
    bool OwnsThumbnail(CThumbnailBase* t) override { return owns && CThumbListCtrl::OwnsThumbnail(t); }
    bool CanBeginDrag(const std::vector<CThumbnailBase*>& thumbs) override { return allowDrag && CThumbListCtrl::CanBeginDrag(thumbs); }
    void OnEndDrag(const std::vector<CThumbnailBase*>& thumbs) override { endDragThumbs = thumbs; ++endDrags; }
    bool DrawThumbnail(CThumbnailBase* thumb, QPainter& painter, const QRect& client, const QRect& update,
                       const QRect& image) override
    {
        const bool drawn = CThumbListCtrl::DrawThumbnail(thumb, painter, client, update, image);
        // Counts only the cells that the base class reports as drawn, not each call.
        if (drawn) ++cellsDrawn;
        return drawn;
    }
    int OnDragOver(CThumbnailBase* thumb, const QMimeData*, std::uint32_t, int, int) override
    {
        lastDragOver = thumb;
        return dragOverAnswer;
    }
    bool OnDrop(CThumbnailBase* thumb, const QMimeData* data, int, int, int) override
    {
        droppedOn = thumb;
        // Only the pointer is kept, so read it while the test's QMimeData is still alive.
        dropData = data;
        return true;
    }

    CManualTimer* timer = nullptr;
    std::vector<std::string> modeEvents;
    int sizeChanges = 0;
    int extentChanges = 0;
    int beeps = 0;
    int selectionChanges = 0;
    std::vector<CThumbnailBase*> lastSelection;
    std::vector<std::string> log;
    std::vector<CThumbnailBase*> activated;
    int rightClicks = 0;
    CThumbnailBase* rightClicked = nullptr;
    bool owns = true;
    bool allowDrag = true;
    std::vector<CThumbnailBase*> endDragThumbs;
    int endDrags = 0;
    int cellsDrawn = 0;
    int dragOverAnswer = 0;
    CThumbnailBase* lastDragOver = nullptr;
    CThumbnailBase* droppedOn = nullptr;
    const QMimeData* dropData = nullptr;
};

// A list of the size, shown offscreen with a fixed font, holding n
// thumbnails captioned "T0", "T1", ...
inline std::unique_ptr<CTestThumbList> MakeList(int n, QSize size = QSize(560, 500), std::uint32_t style = 0)
{
    auto list = std::make_unique<CTestThumbList>();
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels keeps the text height independent of the screen's resolution.
    font.setPixelSize(13);
    list->setFont(font);
    // There is no parent, so the returned unique_ptr is the sole owner.
    list->Create(style, QRect(QPoint(0, 0), size), nullptr, 1);
    list->show();
    // The adds pass false, and one RecalcLayout follows for all of them.
    for (int i = 0; i < n; ++i) list->AddThumbnail(new CTestThumbnail("T" + std::to_string(i)), false);
    list->RecalcLayout();
    return list;
}

// A group with children captioned prefix0, prefix1, ...
inline CTestThumbnail* MakeGroup(const std::string& caption, int children, const std::string& prefix)
{
    // Nobody owns the group yet: the caller must add it to a list or delete it. The children
    // belong to the group from the start.
    auto* group = new CTestThumbnail(caption);
    for (int i = 0; i < children; ++i) group->AppendChild(std::make_unique<CTestThumbnail>(prefix + std::to_string(i)));
    return group;
}

inline std::vector<std::string> Captions(const CThumbListCtrl& list)
{
    std::vector<std::string> out;
    // Goes by display index, so an expanded group appears as its children and a collapsed one as
    // itself.
    for (int i = 0; i < list.GetItemCount(); ++i) out.push_back(list.GetThumbnail(i)->GetCaption());
    return out;
}

inline std::vector<std::string> SelectedCaptions(const CThumbListCtrl& list)
{
    std::vector<CThumbnailBase*> selected;
    list.GetSelectedThumbnails(selected);
    std::vector<std::string> out;
    // Keeps the order in which the list hands out its selection; the tests rely on that being
    // display order.
    for (CThumbnailBase* t : selected) out.push_back(t->GetCaption());
    return out;
}
