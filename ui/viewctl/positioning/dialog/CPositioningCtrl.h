// The window of the positioning view: shows the state's button on its
// background with the frames in their outline colour, selects frames by
// click (Shift adds), drags them, and nudges or scrolls with the keys.
#pragma once

#include "ui/viewctl/positioning/CPositioningView.h"

#include <QImage>
#include <QWidget>

class CPositioningState;

class CPositioningCtrl : public QWidget {
    Q_OBJECT
public:
    CPositioningCtrl(const CPositioningView::Services& services, CPositioningState* state, QWidget* parent);

    // Shows the state; the frames that do not fit are reported meanwhile.
    HRESULT Load();
    CPositioningView& View() { return m_view; }
    std::vector<std::int32_t> GetSelectedItems() const { return m_view.SelectedItems(); }
    void Nudge(std::int32_t direction, std::int32_t step);
    void ApplyJustification(std::int32_t anchor);
    void BringToFront();
    void SendToBack();
    void SelectItem(std::int32_t kind, std::int32_t entry);
    QSize sizeHint() const override;

signals:
    // The view's reports, as the dialog takes them.
    void report(int code, CPositioningView::EditRecord record);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Refresh();

    CPositioningState* m_state;
    CPositioningView m_view;
    QImage m_picture;
    std::int32_t m_drag = 0;  // the frame being dragged
    QPoint m_dragStart;
    QPoint m_frameStart;
    QPoint m_dragNow;
};
