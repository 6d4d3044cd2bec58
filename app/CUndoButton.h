// The undo and redo buttons of the Main toolbar: each runs its command and
// offers, in its drop-down list, the descriptions of up to 25 commands of
// the current project's undo (or redo) history, newest first. Moving the
// mouse down the list selects the first n entries and shows "Undo %d
// Actions"; a click undoes (redoes) those n commands at once. The chosen
// step count is taken by the command and goes back to 1 after each use.
#pragma once

#include <QListWidget>
#include <QToolButton>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CQ7DocManager;
class CViewController;
class CUndoBar;

// The list of the drop-down: hovering selects the entries down to the one
// under the mouse; a click on an entry chooses them.
class CUndoListBox : public QListWidget {
public:
    explicit CUndoListBox(CUndoBar* bar);
    // The hover and the click, by row (tests and the mouse).
    void HoverRow(int row);
    void ClickRow(int row);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CUndoBar* m_bar;
};

// The drop-down's contents: 160 x 115, the list above a sunken label.
class CUndoBar : public QWidget {
public:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 115;
    using Chosen = std::function<void(int count)>;

    CUndoBar(bool redo, const std::vector<std::string>& names, Chosen chosen, QWidget* parent = nullptr);
    CUndoListBox* List() const { return m_list; }
    QString Label() const { return m_label; }
    QSize sizeHint() const override { return {kWidth, kHeight}; }
    QRect LabelRect() const;

    void SetHoverCount(int count);
    void Choose(int count);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_redo;
    Chosen m_chosen;
    CUndoListBox* m_list;
    QString m_label;
    int m_lineHeight;
};

class CUndoButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kMaxDescriptions = 25;
    using CommandRunner = std::function<void(std::uint32_t id)>;

    // The command's action is the button's own; run gives the command to
    // the frame's routing.
    CUndoButton(std::uint32_t id, CViewController* views, CQ7DocManager* documents, CommandRunner run,
                QWidget* parent);

    std::uint32_t CommandId() const { return m_id; }
    int StepCount() const { return m_steps; }
    // The count taken by the command: it goes back to 1.
    int TakeStepCount();
    // The descriptions of the current project's history, newest first (at
    // most 25; none without a current project). The list shows them.
    std::vector<std::string> Descriptions() const;
    // The user chose the first count entries: the command runs with that
    // many steps. A count outside 1..the listed entries does nothing.
    bool ChooseSteps(int count);
    // The drop-down while it is open (null otherwise).
    CUndoBar* OpenBar() const { return m_bar; }

private:
    void FillMenu();

    std::uint32_t m_id;
    CViewController* m_views;
    CQ7DocManager* m_documents;
    CommandRunner m_run;
    int m_steps = 1;
    int m_listed = 0;
    CUndoBar* m_bar = nullptr;
};
