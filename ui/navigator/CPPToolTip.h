// A small HTML tool-tip kit on QToolTip: tools are rectangles of a window
// with a rich text each; the window relays its events, and a tool-tip
// event over a tool shows its text (new lines become line breaks, the style
// sheet applies). Before a tip shows, the display callback may move the
// proposed screen point. A window that scrolls tells the kit its scroll
// position, which is added to the mouse point before the tools are matched.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QEvent;

class CPPToolTip : public QObject {
    Q_OBJECT
public:
    // Behaviour: a shown tip stays until the mouse moves.
    static constexpr int kBehaviourNoAutoHide = 16;
    // Size value 5: the distance between a tip and what it points at.
    static constexpr int kSizeDistance = 5;

    // Called before a tip shows, with the proposed point (screen
    // coordinates) to move.
    using DisplayCallback = std::function<void(CPPToolTip& tip, QPoint* screenPoint)>;

    CPPToolTip() = default;
    ~CPPToolTip() override;

    // A tip of the window; the flag chooses the set of default sizes.
    bool Create(QWidget* window, bool balloon);
    bool IsCreated() const { return !m_window.isNull(); }
    void Destroy();
    int GetSize(int which) const;

    void SetBehaviour(int behaviour) { m_behaviour = behaviour; }
    int GetBehaviour() const { return m_behaviour; }
    void SetNotify(DisplayCallback callback) { m_notify = std::move(callback); }
    void SetCssStyles(const QString& styles) { m_styles = styles; }
    const QString& GetCssStyles() const { return m_styles; }

    void AddTool(QWidget* window, const QString& text, const QRect& rect);
    void RemoveTool(QWidget* window, const QRect& rect);
    int GetToolCount() const { return static_cast<int>(m_tools.size()); }
    // The text of the tool under the point (content coordinates); empty
    // when none.
    QString ToolTextAt(const QPoint& contentPoint) const;
    bool HasTool(const QRect& rect) const;

    // Handles a relayed event of the window: a tool-tip event over a tool
    // shows the tip (true), a mouse move hides a shown tip.
    bool RelayEvent(QEvent* event);
    bool IsShowing() const { return m_showing; }
    const QString& GetShownText() const { return m_shownText; }
    QPoint GetShownPoint() const { return m_shownPoint; }
    // The rich text the tip shows for a tool's text.
    QString ToHtml(const QString& text) const;

    // The window's scroll position; (0, 0) for a window that does not say.
    virtual QPoint GetScrollPosition(QWidget* window) const;

private:
    struct Tool {
        QRect rect;
        QString text;
    };
    QPointer<QWidget> m_window;
    bool m_balloon = false;
    int m_behaviour = 0;
    DisplayCallback m_notify;
    QString m_styles;
    std::vector<Tool> m_tools;
    bool m_showing = false;
    QString m_shownText;
    QPoint m_shownPoint;
    QPoint m_lastMouse{-1, -1};
};
