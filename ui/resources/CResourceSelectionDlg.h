// "Select Resource": picks one or more resources of the open panel by name
// for the property rows and wizards: images (with a second tab of dynamic
// images), sounds or dynamic data sources, each list beginning with
// "(None)" when an empty choice is allowed. The view style and the sort
// order are kept per kind of resource; files can be imported on the spot.
#pragma once

#include "ui/properties/rows/IResourceSelection.h"
#include "ui/resources/CResourceServices.h"

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class CListCtrlEx;
class QComboBox;
class QPushButton;
class QTabWidget;

class CResourceSelectionDlg : public QDialog, public IResourceSelection {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Select Resource";
    static constexpr const char* kNone = "(None)";
    static constexpr std::uint32_t kHelpId = 85;
    static constexpr const char* kStyleValue = "ResSelectionListStyle-%d";
    static constexpr const char* kSortValue = "ResSelectionListSort-%d";

    CResourceSelectionDlg(const CResourceServices& services, std::int32_t panelId, QWidget* parent);
    ~CResourceSelectionDlg() override;

    // IResourceSelection.
    void SetAllowNone(bool allow) override { m_allowNone = allow; }
    void SetResourceType(int kind, bool dynamicImages) override;
    void AddSelectedName(const std::string& name, int number) override;
    bool Run() override { return exec() == QDialog::Accepted; }
    std::string GetSelectedName(int index) const override;

    void SetMultiSelect(bool on);
    int GetSelectedCount() const { return static_cast<int>(m_names.size()); }
    int GetSelectedNumber(int index) const;
    bool Imported() const { return m_imported; }
    int ViewStyle() const { return m_viewStyle; }

    int exec() override;
    // Sets the dialog up and fills its lists as exec does before it shows
    // the dialog: negative when the lists could not be filled.
    HRESULT Open() { return Initialise(); }

    CListCtrlEx* ResourceList() const { return m_resources; }
    CListCtrlEx* DynamicImageList() const { return m_dynamicImages; }
    QTabWidget* Tabs() const { return m_tabs; }
    QComboBox* ViewAs() const { return m_viewAs; }
    QPushButton* ImportButton() const { return m_import; }
    // The tab last chosen in any selection dialog of this run.
    static int LastTab();

public slots:
    void accept() override;

private:
    HRESULT Initialise();
    HRESULT Fill();
    void ApplyTab(int tab);
    void ApplyViewStyle(int style);
    void ApplyMultiSelect();
    void Select(CListCtrlEx* list, const std::string& name);
    void Import();
    CListCtrlEx* VisibleList() const;
    std::string ValueName(const char* format) const;

    const CResourceServices& m_services;
    std::int32_t m_panelId;
    int m_kind = IResourceSelection::kImages;
    bool m_dynamicTab = true;
    bool m_allowNone = true;
    bool m_multiSelect = false;
    int m_viewStyle = 2;
    int m_sortColumn = 0;
    bool m_sortAscending = true;
    bool m_imported = false;
    std::vector<std::string> m_names;
    std::vector<int> m_numbers;
    std::string m_folder;
    QComboBox* m_viewAs = nullptr;
    QPushButton* m_import = nullptr;
    QTabWidget* m_tabs = nullptr;
    CListCtrlEx* m_resources = nullptr;
    CListCtrlEx* m_dynamicImages = nullptr;
    QWidget* m_placeholder = nullptr;
    std::int32_t m_soundPicture = -1;
};
