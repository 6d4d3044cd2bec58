// The pieces the list and tree drop-downs share: the popup frame that
// holds the list (or tree) and the button under it, painted with a
// two-pixel shadow, and the owner-drawn button itself.
#pragma once

#include <QAbstractButton>
#include <QFrame>

#include <functional>

class CDropDownFrame : public QFrame {
    Q_OBJECT
public:
    CDropDownFrame();
    // Hides the frame without telling the row (the row closes it itself).
    void HideQuietly();
    // Called when the frame closes by itself (a click outside it).
    std::function<void()> onClosed;
    // Keys that reach the frame while nothing in it has the focus.
    std::function<bool(QKeyEvent*)> onKey;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_quiet = false;
};

// The button under a drop-down's list: filled with the button highlight
// colour while the mouse is over it and the button face colour otherwise,
// its caption centred on one line. Releasing the mouse on it calls onRelease.
class CListButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CListButton(QWidget* parent);
    // The caption, drawn with its mnemonic underlined; it is no shortcut of
    // the window (the row handles Alt with the mnemonic itself).
    void SetCaption(const QString& caption)
    {
        m_caption = caption;
        update();
    }
    const QString& Caption() const { return m_caption; }
    bool IsHot() const { return m_hot; }
    bool IsCaptured() const { return m_captured; }
    std::function<void()> onRelease;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_caption;
    bool m_hot = false;
    bool m_captured = false;
};

class CTreeButton : public CListButton {
    Q_OBJECT
public:
    using CListButton::CListButton;
};
