// The "Fill Colors" dialog: the colours of a gradient fill, one colour row
// each in its own grid, with Add (which opens the colour dialog on the new
// row), Delete, Move Up and Move Down. OK needs at least two colours; the
// colours go back to the row only on OK.
#pragma once

#include "ui/properties/grid/CPropertyListCtrl.h"

#include <QDialog>

#include <string>
#include <vector>

class CGradientColorsDialog;
class QPushButton;

// The dialog's grid: its selection updates the buttons.
class CGradientColorsListCtrl : public CPropertyListCtrl {
    Q_OBJECT
public:
    explicit CGradientColorsListCtrl(CGradientColorsDialog& dialog);
    void OnSelectionChanged(CPropertyItemBase* item, bool selected) override;

private:
    CGradientColorsDialog& m_dialog;
};

class CGradientColorsDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpId = 141;
    static constexpr int kMaxColors = 10;
    static constexpr int kMinColors = 2;
    static constexpr const char* kMaximumText = "You have reached the maximum of %d gradient colors.";
    static constexpr const char* kMinimumText = "You must have a minimum of %d gradient colors.";
    static constexpr const char* kFirstColor = "#FFFFFFFF";

    CGradientColorsDialog(std::int32_t panelId, QWidget* parent);
    ~CGradientColorsDialog() override;

    void SetOpacityFlag(bool opacity) { m_opacity = opacity; }
    // Before the dialog runs: one more colour row.
    void AddColor(const std::string& text);
    int GetColorCount() const { return static_cast<int>(m_colors.size()); }
    std::string GetColor(int index) const;

    CGradientColorsListCtrl* List() const { return m_list; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* MoveUpButton() const { return m_moveUp; }
    QPushButton* MoveDownButton() const { return m_moveDown; }
    int RowCount() const;

    // Add: the new row opens its colour dialog unless told otherwise
    // (tests drive the colour dialog themselves).
    void OnAdd(bool openColourDialog = true);
    void OnDelete();
    void OnMoveUp();
    void OnMoveDown();
    void accept() override;
    void UpdateButtons();

private:
    void AppendRow(const std::string& text);
    void Renumber();
    void Move(int by);

    std::int32_t m_panelId = 0;
    bool m_opacity = true;
    std::vector<std::string> m_colors;
    CGradientColorsListCtrl* m_list = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_moveUp = nullptr;
    QPushButton* m_moveDown = nullptr;
};
