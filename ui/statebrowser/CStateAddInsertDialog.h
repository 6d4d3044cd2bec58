// "Add/Insert States": how many states to add (or insert before the selected
// one) and which state each new one copies. Choosing the state to copy marks
// its thumbnail in the owning list at once.
#pragma once

#include <QDialog>

#include <cstdint>

class CContextHelp;
class CStateListCtrl;
class QLabel;
class QSpinBox;

class CStateAddInsertDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr std::uint32_t kCmdAddStates = 32856;
    static constexpr std::uint32_t kCmdInsertStates = 32858;
    static constexpr std::uint32_t kAddHelpId = 3;
    static constexpr std::uint32_t kInsertHelpId = 52;
    static constexpr std::int32_t kDefaultLargestCount = 256;

    explicit CStateAddInsertDialog(CStateListCtrl* owner, QWidget* parent = nullptr);

    void SetCommand(std::uint32_t command);
    void SetStateCount(std::int32_t states);
    // Lowers the count to it when the count is above.
    void SetLargestCount(std::int32_t largest);
    // Clamped to the states; marks that state in the list while open.
    void SetDuplicate(std::int32_t state);
    std::int32_t GetCount() const { return m_count; }
    std::int32_t GetDuplicate() const { return m_duplicate; }

    QSpinBox* CountEdit() const { return m_countEdit; }
    QSpinBox* DuplicateEdit() const { return m_duplicateEdit; }
    QLabel* CountLabel() const { return m_countLabel; }
    QLabel* DuplicateLabel() const { return m_duplicateLabel; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Apply();
    void OnDuplicateChanged(int value);

    CStateListCtrl* m_owner = nullptr;
    std::uint32_t m_command = kCmdAddStates;
    std::int32_t m_largest = kDefaultLargestCount;
    std::int32_t m_states = 1;
    std::int32_t m_count = 1;
    std::int32_t m_duplicate = 1;
    QLabel* m_countLabel = nullptr;
    QLabel* m_duplicateLabel = nullptr;
    QSpinBox* m_countEdit = nullptr;
    QSpinBox* m_duplicateEdit = nullptr;
    CContextHelp* m_help = nullptr;
};
