// "Alignment & Sizing": lines up and sizes the second and further selected
// items against the first, with offsets and size changes that may grow from
// item to item, and runs one composite of set values through the view
// controller. Its settings are remembered in the settings store.
#pragma once

#include "ui/viewctl/arrange/CAlignmentSizingPlan.h"

#include <QDialog>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CQ7DocManager;
class CSettingsStore;
class CViewController;
class IUiPrompt;
class QCheckBox;
class QComboBox;
class QSpinBox;

class CAlignmentSizingDialog : public QDialog {
    Q_OBJECT
public:
    struct Services {
        CQ7DocManager* docManager = nullptr;
        CViewController* viewController = nullptr;
        IUiPrompt* prompt = nullptr;
        CSettingsStore* settings = nullptr;
        std::string settingsKey;
    };
    CAlignmentSizingDialog(const Services& services, QWidget* parent = nullptr);

    // Takes the selection: false (nothing taken) without panel or page, or
    // with fewer than two items.
    bool SetSelection(std::int32_t panelId, std::int32_t pageId,
                      const std::vector<std::pair<std::int32_t, std::int32_t>>& items, bool allowOffsets);

    // The controls, for the opener and the tests.
    QComboBox* Horizontal() const { return m_hAlign; }
    QComboBox* Vertical() const { return m_vAlign; }
    QSpinBox* HorizontalOffset() const { return m_hOffset; }
    QComboBox* HorizontalOffsetType() const { return m_hOffsetType; }
    QSpinBox* VerticalOffset() const { return m_vOffset; }
    QComboBox* VerticalOffsetType() const { return m_vOffsetType; }
    QCheckBox* SameWidth() const { return m_wSizing; }
    QSpinBox* WidthChange() const { return m_wChange; }
    QComboBox* WidthChangeType() const { return m_wChangeType; }
    QCheckBox* SameHeight() const { return m_hSizing; }
    QSpinBox* HeightChange() const { return m_hChange; }
    QComboBox* HeightChangeType() const { return m_hChangeType; }

    void accept() override;

private:
    void UpdateEnabling();
    CAlignmentSizingSettings ReadControls() const;
    void WriteControls(const CAlignmentSizingSettings& s);

    Services m_services;
    std::int32_t m_panelId = 0, m_pageId = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> m_items;
    bool m_allowOffsets = true;
    QComboBox *m_hAlign, *m_vAlign, *m_hOffsetType, *m_vOffsetType, *m_wChangeType, *m_hChangeType;
    QSpinBox *m_hOffset, *m_vOffset, *m_wChange, *m_hChange;
    QCheckBox *m_wSizing, *m_hSizing;
};
