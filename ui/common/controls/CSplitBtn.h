// A push button split in two: its left part is an ordinary button, the 16
// pixels at its right edge open the button's own popup menu. A chosen
// command is kept in the button and reported to the parent as a click; a
// button whose menu was never filled is a plain button.
#pragma once

#include <QPushButton>

class QMenu;

class CSplitBtn : public QPushButton {
    Q_OBJECT
public:
    // Menu flags, as the system's menu functions take them.
    static constexpr unsigned kEnabled = 0x0000;
    static constexpr unsigned kGrayed = 0x0001;
    static constexpr unsigned kDisabled = 0x0002;
    static constexpr unsigned kChecked = 0x0008;
    static constexpr unsigned kByPosition = 0x0400;
    static constexpr unsigned kSeparator = 0x0800;
    static constexpr int kDropWidth = 16;

    explicit CSplitBtn(QWidget* parent = nullptr);
    ~CSplitBtn() override;

    // Each gives the menu function's result, which is also OR-ed into the
    // menu-used flag: true (1) when done, else 0 (enable and check: the
    // previous state, or -1 for an item not found).
    virtual int AddMenuItem(int command, const QString& text, unsigned flags);
    virtual int EnableMenuItem(int command, const QString& unused, unsigned flags);
    virtual int RemoveMenuItem(int item, const QString& unused, unsigned flags);
    virtual int CheckMenuItem(int command, unsigned flags);
    virtual int SetDefaultMenuItem(int item, bool byPosition);
    virtual void SetFocusInset(bool inset) { m_focusInset = inset; }
    // True when the menu has been used and the point (client coordinates)
    // lies in the rightmost 16 pixels.
    virtual bool HitTestDropPart(const QPoint& point) const;
    virtual void DropMenu();

    void SetOpensUpward(bool upward) { m_upward = upward; }
    void SetRightAlign(bool right) { m_rightAlign = right; }
    void SetPressedLook(bool pressed) { m_pressedLook = pressed; }
    int GetChosenCommand() const { return m_chosen; }
    QMenu* GetMenu() const { return m_menu; }
    bool IsMenuUsed() const { return m_menuUsed != 0; }
    bool IsDropPartPressed() const { return m_dropPressed; }
    bool IsMenuShowing() const { return m_showing; }
    // Whether a focus rectangle is drawn now.
    bool DrawsFocus() const;

    QSize sizeHint() const override;
    // The button's size for its content with the arrow; unless only asked,
    // the button takes it (its position kept).
    QSize SizeToContent(bool calculateOnly);

protected:
    virtual void DrawSplit(QPainter& painter, const QRect& item);
    virtual void DrawFocus(QPainter& painter, const QRect& item);
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QAction* FindCommand(int command) const;
    QAction* ItemOf(int item, unsigned flags) const;
    void DropFromDropPart();

    QMenu* m_menu;
    bool m_upward = false;
    int m_chosen = 0;
    bool m_pressedLook = false;
    bool m_rightAlign = false;
    bool m_dropPressed = false;
    int m_menuUsed = 0;
    bool m_focusInset = false;
    bool m_showing = false;
};
