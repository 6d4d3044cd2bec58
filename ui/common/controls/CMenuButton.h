// A dialog button whose whole face opens a popup menu. The chosen command
// (the action's data, an integer) is kept in the button and reported to
// the parent as a click of the button; dismissing the menu chooses nothing.
#pragma once

#include <QPushButton>

class QMenu;
class QPainter;

class CMenuButton : public QPushButton {
    Q_OBJECT
public:
    explicit CMenuButton(QWidget* parent = nullptr);

    // The menu is the caller's (not owned); its actions carry their command
    // ids as data.
    void SetMenu(QMenu* menu) { m_menu = menu; }
    QMenu* GetMenu() const { return m_menu; }
    void SetOpensSideways(bool sideways);
    bool OpensSideways() const { return m_sideways; }
    // The command chosen when the menu last closed; 0 when none.
    int GetChosenCommand() const { return m_chosen; }
    bool IsMenuShowing() const { return m_showing; }

    // Opens the menu (nothing without one or while it is showing) and,
    // when a command is chosen, reports it as a click.
    virtual void DropMenu();

    // The arrow of menu buttons: down, or pointing right (sideways) or up.
    enum class Arrow { Down, Right, Up };
    static constexpr int kArrowWidth = 7;
    static void PaintArrow(QPainter& painter, const QRect& area, Arrow arrow, const QColor& colour);

protected:
    virtual void DrawArrow(QPainter& painter);
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QMenu* m_menu = nullptr;
    bool m_sideways = false;
    int m_chosen = 0;
    bool m_showing = false;
};
