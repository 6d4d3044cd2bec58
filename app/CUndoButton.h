// The undo and redo buttons of the Main toolbar: each runs its command and
// offers, in its drop-down list, the descriptions of up to 25 commands of
// the current project's undo (or redo) history; choosing the n-th entry
// undoes (redoes) n commands at once. The chosen step count is taken by the
// command and goes back to 1 after each use.
#pragma once

#include <QToolButton>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CQ7DocManager;
class CViewController;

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

private:
    void FillMenu();

    std::uint32_t m_id;
    CViewController* m_views;
    CQ7DocManager* m_documents;
    CommandRunner m_run;
    int m_steps = 1;
    int m_listed = 0;
};
