// The "Text/Image Placement" dialog: one or more states, each shown in the
// positioning view; nudges, anchors, drawing order and Apply to All. On OK
// the caller applies the manager's changes as one command.
#pragma once

#include "ui/viewctl/positioning/CPositioningView.h"

#include <QDialog>

#include <cstdint>

class CPositioningCtrl;
class CPositioningMgr;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;

class CPositioningDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Text/Image Placement";
    struct Services {
        CPositioningView::Services view;  // folder and access come from the manager
    };
    // The preselecting property: the text positions select the text frame,
    // the bitmap positions entry 1's frame; 0 selects nothing.
    CPositioningDlg(CPositioningMgr* manager, const Services& services, QWidget* parent, std::int32_t preselect = 0);

    CPositioningCtrl* Ctrl() const { return m_ctrl; }
    QListWidget* StateList() const { return m_states; }
    QCheckBox* ApplyToAllBox() const { return m_applyAll; }
    QComboBox* Justification() const { return m_justification; }
    QPushButton* FrontButton() const { return m_front; }
    QPushButton* BackButton() const { return m_back; }
    QSpinBox* Step() const { return m_step; }
    std::string ErrorText() const;
    std::string ItemText() const;
    void ShowState(std::int32_t index);
    std::int32_t CurrentIndex() const { return m_current; }
    void UpdateItemControls();

private:
    void OnReport(int code, const CPositioningView::EditRecord& record);
    void SetItemFields(std::int32_t kind, std::int32_t x, std::int32_t y);
    void Move(std::int32_t by);

    CPositioningMgr* m_manager;
    Services m_services;
    std::int32_t m_current = -1;
    QListWidget* m_states;
    QPushButton* m_prev;
    QPushButton* m_next;
    QScrollArea* m_area;
    CPositioningCtrl* m_ctrl = nullptr;
    QPushButton* m_nudge[5];  // centre, up, right, down, left
    QSpinBox* m_step;
    QPushButton* m_back;
    QPushButton* m_front;
    QComboBox* m_justification;
    QCheckBox* m_applyAll;
    QLabel* m_itemKind;
    QLabel* m_itemPos;
    QLabel* m_cursor;
    QPlainTextEdit* m_errors;
};
