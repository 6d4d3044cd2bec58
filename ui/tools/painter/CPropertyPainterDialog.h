// The "Property Painter" tool window: the grabbed properties with their
// check marks, Grab Selected and Paint Selected for the current selection,
// and property sets (two built in, the user's own kept in the settings) that
// tick a group of properties at once. The window remembers its place, the
// last set and the last marks; closing it only hides it.
#pragma once

#include "platform/settings/CSettingsStore.h"
#include "ui/tools/paintcore/CPropertyClipboardObserver.h"
#include "ui/viewctl/CViewControllerObserver.h"

#include <QDialog>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CPainterListCtrl;
class CPropertyClipboard;
class CQ7DocManager;
class CViewController;
class QComboBox;
class QPushButton;

// One property set: its name, the property ids it ticks and whether it is
// built in (built-in sets cannot be changed).
struct CPropertySet {
    std::string name;
    std::vector<std::int32_t> ids;
    bool builtIn = false;
};

// The stored form of the user's sets: one binary value per set (4 bytes per
// id); the value name is the set's name with "%", "/", "\" and control
// characters percent-encoded, so that no name reads as a settings path.
namespace PropertySetNames {
std::string Encode(const std::string& name);
// False for a text that is no encoded name.
bool Decode(const std::string& encoded, std::string* name);
std::vector<std::uint8_t> Pack(const std::vector<std::int32_t>& ids);
// False for data whose size is not a multiple of 4.
bool Unpack(const std::vector<std::uint8_t>& data, std::vector<std::int32_t>* ids);
}  // namespace PropertySetNames

class CPropertyPainterDialog : public QDialog, public CViewControllerObserver, public CPropertyClipboardObserver {
    Q_OBJECT
public:
    static constexpr const char* kSettingsKey = "Software\\ORV Corp.\\Ravlin5\\Settings\\Property Painter";
    static constexpr const char* kSetsKey = "Software\\ORV Corp.\\Ravlin5\\Settings\\Property Painter\\Property Sets";
    static constexpr std::size_t kMaxSetName = 259;
    static constexpr std::uint32_t kHelpId = 74;
    static constexpr const char* kStateNote =
        "Please note: enabling or disabling a state property will cause that property\nto be enabled or disabled "
        "across all states.  This also includes enabling or\ndisabling all state properties at once using the state "
        "heading checkbox.\n\n(This message will not be shown again.)";

    CPropertyPainterDialog(CPropertyClipboard* clipboard, CViewController* viewController, CQ7DocManager* docManager,
                           CSettingsStore& settings, QWidget* parent);
    ~CPropertyPainterDialog() override;

    CPainterListCtrl* List() const { return m_list; }
    QComboBox* SetList() const { return m_setList; }
    QPushButton* PaintButton() const { return m_paint; }
    QPushButton* GrabButton() const { return m_grab; }
    QPushButton* DeleteButton() const { return m_delete; }
    const std::set<std::int32_t>& TickedIds() const { return m_ticked; }

    void OnGrabSelected();
    void OnPaintSelected();
    void OnSetChosen();
    void OnSaveAs();
    void OnDeleteSet();
    void UpdateButtons();
    // Writes the place, the last set and the marks; the window's close at
    // the end of the program calls it.
    void SaveSettings();

    void OnPropertyClipboardChanged(CQ7DataModelItem* tree, const CTargID& source) override;
    void OnHintTargets(CViewControllerObservable* observable, std::int32_t hint, const std::vector<CTargID>* targets,
                       std::int32_t first, std::int32_t second) override;

    void reject() override;  // Close and Esc only hide the window

private:
    void LoadSettings();
    void FillSetList();
    void ApplyCheckedIds();
    void OnPropertyChecked(std::int32_t id, bool ticked);
    HRESULT WritePropertySet(const CPropertySet& set);
    const CPropertySet* CurrentSet() const;

    CPropertyClipboard* m_clipboard;
    CViewController* m_viewController;
    CQ7DocManager* m_docManager;
    CSettingsStore& m_settings;
    CPainterListCtrl* m_list = nullptr;
    QComboBox* m_setList = nullptr;
    QPushButton* m_paint = nullptr;
    QPushButton* m_grab = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_saveAs = nullptr;
    std::vector<CPropertySet> m_builtIn;
    std::map<std::string, CPropertySet> m_userSets;  // by lower-cased name
    std::optional<CPropertySet> m_chosen;
    std::set<std::int32_t> m_ticked;
    bool m_noteShown = false;
    bool m_reacting = true;
    bool m_placed = false;
    bool m_saved = false;
};
