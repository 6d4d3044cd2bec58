// The palette page of the colour dialog (only with a panel): the 256
// entries of the panel's active palette as a 16 by 16 grid or as a details
// list, the entry's number ("Index:", 1..256) and its name. The view, the
// list's sort column and its direction are kept in the "ColorChooser"
// settings.
#pragma once

#include "platform/ResultCodes.h"
#include "ui/common/controls/CRVLPropertyPage.h"

#include <cstdint>
#include <functional>

class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QStackedLayout;
class CAlphaColorPickerCtrl;
class CMenuButton;
class CPaletteListCtrl;

namespace Ravlin5 {

class CQ8ColorDialog;

class CPaletteColorPage : public CRVLPropertyPage {
    Q_OBJECT
public:
    static constexpr const char* kSettingsSection = "ColorChooser";
    static constexpr const char* kViewStyleValue = "PaletteViewStyle";
    static constexpr const char* kSortColumnValue = "PaletteSortColumn";
    static constexpr const char* kSortAscendingValue = "PaletteSortAscending";
    static constexpr const char* kIndexRangeText = "Please enter an integer between 1 and 256.";
    enum { kViewGrid = 1, kViewDetails = 2 };

    // Opens the palette editor for a panel on an entry number, modally,
    // over the parent. Registered by the palette editor; while none is,
    // "Edit Palette..." is disabled.
    using PaletteEditorOpener = std::function<void(QWidget* parent, std::int32_t panelId, int entryNumber)>;
    static void SetPaletteEditorOpener(PaletteEditorOpener opener);

    explicit CPaletteColorPage(CQ8ColorDialog* dialog);
    ~CPaletteColorPage() override;

    // Numbers outside 1..256 are ignored.
    void SelectIndex(int entryNumber);
    HRESULT LoadPalette();
    void RefreshEntry(int entryNumber);
    void SetViewStyle(int kind);
    int GetViewStyle() const { return m_viewStyle; }
    int GetEntryNumber() const { return m_entryNumber; }

    CAlphaColorPickerCtrl* Grid() const { return m_grid; }
    CPaletteListCtrl* List() const { return m_list; }
    QLineEdit* IndexEdit() const { return m_index; }
    QLineEdit* NameEdit() const { return m_name; }
    CMenuButton* ViewButton() const { return m_view; }
    QPushButton* EditButton() const { return m_edit; }
    QMenu* ViewMenu() const { return m_viewMenu; }

protected:
    void OnInitDialog() override;
    void OnSetActive() override;

private:
    void OnGridChanged();
    void OnRowSelected();
    void OnIndexChanged();
    void ShowFields();
    void SaveSettings();
    void ShowSelected();

    CQ8ColorDialog* m_dialog;
    int m_entryNumber = 1;
    int m_viewStyle = 0;
    bool m_ready = false;
    bool m_updating = false;
    CAlphaColorPickerCtrl* m_grid;
    CPaletteListCtrl* m_list;
    QLineEdit* m_index;
    QSpinBox* m_spin;
    QLineEdit* m_name;
    CMenuButton* m_view;
    QPushButton* m_edit;
    QMenu* m_viewMenu;
    QStackedLayout* m_stack = nullptr;
};

}  // namespace Ravlin5
