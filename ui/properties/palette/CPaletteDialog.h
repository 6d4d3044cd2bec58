// "Edit Palettes": the palettes of one panel and their entries. New, Copy,
// Paste, Rename, Remove, Set Active, Import and Export of palettes (".pal"
// files); Copy, Paste, Clear and Commit of single entries, edited by name
// and RGBA. The editor never changes the model itself: every change is one
// undoable command through the view controller, after which the editor
// refreshes its display and tells its owner which entry or which active
// palette changed.
#pragma once

#include "platform/ResultCodes.h"
#include "ui/viewctl/CViewControllerObserver.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class CAlphaColorPickerCtrl;
class CPaletteEntryList;
class CQ7DocManager;
class CQ8Command;
class CViewController;
class IUiPrompt;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;

// What the editor works with; the paste kind tells what the clipboard holds
// (16 a palette, 17 a palette entry, 0 nothing known).
struct CPaletteEditorServices {
    CQ7DocManager* docManager = nullptr;
    CViewController* viewController = nullptr;
    IUiPrompt* prompt = nullptr;
    std::function<std::int32_t()> pasteKind;
};

class CPaletteDialog : public QDialog, public CViewControllerObserver {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Edit Palettes";
    static constexpr const char* kSettingsSection = "PaletteEditor";
    static constexpr const char* kActiveMark = " [active]";
    static constexpr const char* kActiveNotRemovable = "The active palette cannot be removed.";
    static constexpr const char* kNameUsed = "'%s' is already being used by another palette.";
    static constexpr const char* kFileFilter = "Palette files (*.pal)";
    static constexpr int kMaxPalettes = 255;
    static constexpr int kEntryCount = 256;
    static constexpr int kPasteKindPalette = 16;
    static constexpr int kPasteKindEntry = 17;
    static constexpr std::uint32_t kHelpId = 38;

    // The control ids of the buttons (Button()).
    enum ButtonId {
        kNew = 1623,
        kCopy = 1230,
        kPaste = 1615,
        kRename = 1616,
        kRemove = 1624,
        kSetActive = 1226,
        kImport = 1208,
        kExport = 1214,
        kCopyEntry = 1637,
        kPasteEntry = 1638,
        kClearEntry = 1639,
        kCommit = 1212,
        kReset = 1121,
        kClose = 2,
    };

    // The messages of an operation: when its command cannot be made, and
    // when it fails (%s: the result's own message).
    struct Operation {
        const char* creationText;
        const char* processingText;
    };

    CPaletteDialog(std::int32_t panelId, const CPaletteEditorServices& services, QWidget* parent = nullptr);
    ~CPaletteDialog() override;

    // The entry (1..256) to start on; set before the dialog runs.
    void SetEntryNumber(int entry);
    int GetEntryNumber() const { return m_entry; }

    // Runs the dialog modally (IDCANCEL when it closes).
    int DoModal();

    // The list of palettes again, with the palette (0: the active one)
    // chosen; with load the palette is shown, else only the buttons follow.
    void RefreshPaletteList(std::int32_t palette, bool load);
    // Shows the chooser's palette: grid, list and the entry's editor.
    void LoadPalette();
    void UpdateButtons();
    // Writes the edited name and colour into the entry: one command, or
    // nothing when neither changed.
    void Commit();
    void SetEditColor(std::uint32_t rgb, int alpha);
    // 1 the colour grid, 2 the details list.
    void SetViewStyle(int style);
    // Makes the palette the active one: 0 or a result code.
    HRESULT SetActivePalette(std::int32_t palette, bool refresh);

    std::int32_t SelectedPalette() const { return m_selectedPalette; }
    std::int32_t ActivePalette() const { return m_activePalette; }
    int ViewStyle() const { return m_viewStyle; }
    // The edited colour as ARGB.
    std::uint32_t EditedColor() const;

    QPushButton* Button(int id) const;
    QComboBox* Chooser() const { return m_chooser; }
    CAlphaColorPickerCtrl* Grid() const { return m_grid; }
    CPaletteEntryList* List() const { return m_list; }
    QLineEdit* NameField() const { return m_name; }
    QSpinBox* IndexField() const { return m_index; }
    QSpinBox* ColorField(int i) const { return m_rgba[i]; }  // 0 red, 1 green, 2 blue, 3 opacity
    QLineEdit* HexField() const { return m_hex; }
    QCheckBox* AutoCommit() const { return m_autoCommit; }
    QPushButton* ViewButton() const { return m_view; }
    CAlphaColorPickerCtrl* Preview() const { return m_preview; }

public slots:
    // The grab button's notices: a grabbed colour (opaque), and Enter.
    void OnGrabColor(std::uint32_t rgb);
    void OnGrabCommit() { Commit(); }
    void accept() override { }  // Enter does not close the editor
    void reject() override;     // Close and Escape

signals:
    // An entry (1..256) of the palette changed.
    void PaletteEntryChanged(int entry, int palette);
    void ActivePaletteChanged(int palette);

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    // Hands the command to the view controller: its answer.
    virtual HRESULT ProcessCommand(CQ8Command* command);
    // The file of an import (save false) or an export: empty when cancelled.
    virtual std::string ChooseFile(bool save, const std::string& proposal);

    void OnHintObject(CViewControllerObservable* observable, std::int32_t hint, const CQ8Command* command,
        std::int32_t first, std::int32_t second) override;

private:
    void BuildControls();
    QPushButton* AddButton(int id, const char* text, QWidget* parent);
    void OnInitDialog();
    void ReadSettings();
    void WriteSettings();
    void InstallShortcuts();

    // Runs the command as every operation does: the message of a failure;
    // true when every step succeeded.
    bool Run(CQ8Command& command, const Operation& operation);
    // The operation's command; null, after the creation message, when it
    // cannot be made.
    std::unique_ptr<CQ8Command> Make(
        const Operation& operation, const std::function<std::unique_ptr<CQ8Command>()>& build);
    void CommitEntry(bool leaving);
    void Message(const std::string& text, unsigned style) const;
    std::int32_t PasteKind() const;
    std::int32_t PaletteCount() const;
    // False, after the active palette was loaded again, when the palette
    // shown has gone (an undo, another window).
    bool EnsureSelection();
    std::int32_t Code(int entry) const { return m_selectedPalette << 8 | (entry - 1); }
    bool ReadEntry(int entry, std::string* name, std::uint32_t* argb) const;
    std::string PaletteName(std::int32_t palette) const;

    void OnNew();
    void OnCopy();
    void OnPaste();
    void OnRename();
    void OnRemove();
    void OnSetActive();
    void OnImport();
    void OnExport();
    void OnCopyEntry();
    void OnPasteEntry();
    void OnClearEntry();
    void OnReset();
    void OnChooserChanged();
    // A palette that appeared (new, paste, import): listed and shown.
    void ShowNewPalette(const CQ8Command& command);

    // The entry the editor moves to; a move by the designer first commits
    // the entry being left when auto-commit is on.
    void MoveToEntry(int entry, bool byDesigner);
    // The stored entry into the editor's fields and the preview.
    void ShowEntry(int entry);
    // The stored entry into the grid cell and the list row.
    void RefreshEntryViews(int entry, bool select);
    void OnFieldsChanged();
    void OnHexEdited();
    void ShowFields();
    void UpdatePreview();

    std::int32_t m_panelId;
    CPaletteEditorServices m_services;
    std::int32_t m_selectedPalette = 0;
    std::int32_t m_activePalette = 0;
    int m_entry = 1;
    int m_viewStyle = 1;
    int m_red = 0, m_green = 0, m_blue = 0, m_opacity = 255;
    std::uint32_t m_startColor = 0xFF000000u;
    bool m_initialised = false;
    bool m_updating = false;
    bool m_selecting = false;
    bool m_running = false;       // one of the editor's own commands is being processed
    bool m_reloadQueued = false;  // a change from outside waits to be shown

    QComboBox* m_chooser = nullptr;
    std::map<int, QPushButton*> m_buttons;
    QStackedWidget* m_views = nullptr;
    CAlphaColorPickerCtrl* m_grid = nullptr;
    CPaletteEntryList* m_list = nullptr;
    QSpinBox* m_index = nullptr;
    QLineEdit* m_name = nullptr;
    QPushButton* m_view = nullptr;
    QSpinBox* m_rgba[4] = {};
    QLineEdit* m_hex = nullptr;
    CAlphaColorPickerCtrl* m_preview = nullptr;
    QCheckBox* m_autoCommit = nullptr;
};
