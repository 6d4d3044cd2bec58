// The Magnifier pane: the part of the screen around the mouse pointer,
// enlarged two to eight times, followed eight times a second while the pane
// is visible. The factor is kept in the profile's "Magnifier" key; the
// context menu's "&2x" to "&8x" are the main frame's commands.
#pragma once

#include "ui/common/controls/CVQDockingControlBar.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>

class QAction;
class QPainter;

namespace Ravlin5 {

// Where the magnified pixels come from: the desktop, the pointer and a
// draw of a desktop rectangle stretched onto a pane rectangle.
class IMagnifierSource {
public:
    virtual ~IMagnifierSource() = default;
    // Empty when nothing can be magnified; Why() then says why in one line.
    virtual QRect Desktop() const = 0;
    virtual QPoint Pointer() const = 0;
    virtual bool Draw(QPainter& painter, const QRect& destination, const QRect& source) = 0;
    virtual QString Why() const { return {}; }
};

// The screen of the windowing system, where it lets a program read it (X11).
class CScreenMagnifierSource : public IMagnifierSource {
public:
    QRect Desktop() const override;
    QPoint Pointer() const override;
    bool Draw(QPainter& painter, const QRect& destination, const QRect& source) override;
    QString Why() const override;
};

// A picture standing for the desktop, at a given pointer.
class CImageMagnifierSource : public IMagnifierSource {
public:
    CImageMagnifierSource(QImage image, QPoint desktopOrigin, QPoint pointer);
    void SetPointer(QPoint pointer) { m_pointer = pointer; }
    QRect Desktop() const override;
    QPoint Pointer() const override { return m_pointer; }
    bool Draw(QPainter& painter, const QRect& destination, const QRect& source) override;

private:
    QImage m_image;
    QPoint m_origin;
    QPoint m_pointer;
};

class CMagnifierCtrl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinFactor = 2;
    static constexpr int kMaxFactor = 8;
    static constexpr int kRefreshMs = 125;
    // The pane's default size: the share it asks for when docked beside
    // other panes (it has no layout to ask for one).
    static constexpr int kDefaultWidth = 250;
    static constexpr int kDefaultHeight = 200;

    // The factor stored under the profile's "Magnifier\Factor" is read
    // here and written back when the control goes.
    explicit CMagnifierCtrl(QWidget* parent = nullptr, std::unique_ptr<IMagnifierSource> source = nullptr);
    ~CMagnifierCtrl() override;

    int Factor() const { return m_factor; }
    // False for a factor outside 2..8; a new factor repaints a visible pane.
    bool SetFactor(int factor);
    void SetSource(std::unique_ptr<IMagnifierSource> source);
    IMagnifierSource* Source() const { return m_source.get(); }
    // The entries of the context menu (the frame's factor commands).
    void SetContextActions(QList<QAction*> actions) { m_contextActions = std::move(actions); }
    // Paints taken so far (the timer repaints only a visible pane).
    int PaintCount() const { return m_paints; }

    struct Layout {
        QRect source;       // on the desktop
        QRect destination;  // in the pane
        QRect rightStrip;   // black; empty when none
        QRect bottomStrip;  // black; empty when none
    };
    // The rectangles of one paint: factor f, desktop D, pointer P, pane R.
    static Layout ComputeLayout(int factor, const QRect& desktop, const QPoint& pointer, const QRect& pane);
    // One paint of the pane into a painter.
    void PaintInto(QPainter& painter, const QRect& pane);
    QSize sizeHint() const override { return {kDefaultWidth, kDefaultHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::unique_ptr<IMagnifierSource> m_source;
    QList<QAction*> m_contextActions;
    int m_factor = kMinFactor;
    int m_timer = 0;
    int m_paints = 0;
};

class CMagnifier : public CVQDockingControlBar {
    Q_OBJECT
public:
    explicit CMagnifier(const QString& title, QWidget* parent = nullptr);
    CMagnifierCtrl* Control() const { return m_control; }

private:
    CMagnifierCtrl* m_control;
};

}  // namespace Ravlin5
