// The property grid of the "General " and "Programming " tabs of the
// Properties pane. One class serves both tabs; its kind (0 General, 1
// Programming) selects the properties it shows. It shows the properties of
// the items of the current page that hold the edit focus, or of the page
// (popup page) itself when none does: the model writes each target into an
// item tree, several trees are merged (common properties, mixed values
// empty), and each property item becomes one row whose kind depends on the
// property. An edited value becomes one composite set-value command for all
// targets, run through the view controller as one undo step; the rows follow
// every command run elsewhere without a rebuild where they can.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/Variant.h"
#include "ui/properties/lists/CPropListCtrlBase.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

class CAppParameterEntry;
class CPreferences;
class CQ7DataModelItem;
class CQ7DocManager;
class CQ8Command;
class CTargID;
class CTargetTreeCache;
class CViewController;
class IUiPrompt;
struct PROPERTYDESCRIPTOR;

class CGeneralPropListCtrl : public CPropListCtrlBase {
    Q_OBJECT
public:
    // The system-code row filed beside a code row; null when none.
    CPropertyItemBase* FindTwin(std::int32_t codeId) const;
    static constexpr std::int32_t kGeneral = 0;
    static constexpr std::int32_t kProgramming = 1;

    // The texts the list shows.
    static constexpr const char* kControlCharactersText =
        "The value contains invalid control characters that will be removed.\n\nContinue?";
    static constexpr const char* kMinimumWidthText = "The value entered is not valid.  Minimum width allowed:  %d";
    static constexpr const char* kMinimumHeightText = "The value entered is not valid.  Minimum height allowed:  %d";

    struct Services {
        CViewController* viewController = nullptr;
        CQ7DocManager* docManager = nullptr;
        // Messages and questions; null: the model's user prompt.
        IUiPrompt* prompt = nullptr;
        // The tree shared with the other list of the pane; null: none.
        CTargetTreeCache* treeCache = nullptr;
        // Turns an executed arrange or power-assign request (hints 186 to 188
        // and 199) into one set value per changed item; none: those requests
        // refresh nothing.
        std::function<void(std::int32_t hint, const CQ8Command& request,
                           std::vector<std::unique_ptr<CQ8Command>>* commands)>
            expandArrange;
        // The program's preferences (the editors' list colours); null: none kept.
        CPreferences* preferences = nullptr;
    };

    CGeneralPropListCtrl(std::int32_t kind, const Services& services, QWidget* parent = nullptr);
    ~CGeneralPropListCtrl() override;

    std::int32_t Kind() const { return m_kind; }
    std::int32_t PanelID() const { return m_panelId; }
    std::int32_t PageID() const { return m_pageId; }
    CPreferences* Preferences() const { return m_services.preferences; }
    std::vector<Target> Targets() const;
    bool IsAllReadOnly() const { return m_allReadOnly; }
    bool IsRebuildPending() const { return m_rebuildPending; }
    // The row of a property id (the system-code twins under id | 0x80000000).
    CPropertyItemBase* FindRow(std::int32_t propertyId) const;
    // The row of the id, or failing that of its related id.
    CPropertyItemBase* FindRowOrRelated(std::int32_t propertyId) const;
    // How often a refresh read another target's value (the counting hook of
    // the refresh after a command).
    std::int64_t OtherTargetReads() const { return m_otherTargetReads; }

    // Shows the properties of the targets of (panel, page).
    HRESULT LoadTargets(std::int32_t panelId, std::int32_t pageId, const std::vector<Target>& targets);
    // The merged tree of every target.
    HRESULT MergeTargetTrees(std::unique_ptr<CQ7DataModelItem>* out);
    HRESULT BuildRows(const CQ7DataModelItem* tree);
    // 0 with a row made, 1 when the item gets none, a failure code.
    HRESULT AddPropertyRow(const CQ7DataModelItem* item);
    void UpdateDependentRows(CPropertyItemBase* row, const VARIANT& value);
    bool SelectProperty(std::int32_t propertyId, bool startEdit, int character);
    bool IsTarget(std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId) const;
    // The edited value of the row as one command for all targets; true lets
    // the row take it (possibly emptied: mixed).
    bool CommitValue(CPropertyItemBase* row, VARIANT& value, const VARIANT& secondValue);
    // The application-parameters row's new list as one command for the
    // pages of the targets (each page's parameters replaced); true when it
    // was applied to at least one of them.
    bool ApplyAppParameters(CPropertyItemBase* row, const std::vector<const CAppParameterEntry*>& list);
    // Updates rows after one executed (sub-)command: 0 after a row update,
    // 1 when nothing in the list was concerned.
    HRESULT RefreshFromCommand(const CQ8Command& command, const CQ8Command* parent);
    // Reloads what the edit focus names (the hint's road).
    void LoadFromEditFocus();
    // Runs a posted rebuild now (tests; the event loop runs it otherwise).
    void RunPostedRebuild();

    // Validation of the ScrollBar Offset and Input Mask texts: empty when
    // the text passes, else the message (and its caption) that refuses it.
    struct Refusal {
        std::string text;
        std::string caption;
        bool refused() const { return !text.empty(); }
    };
    static Refusal ValidateScrollbarOffset(const VARIANT& value);
    static Refusal ValidateInputMask(const VARIANT& value);

    // Grid hooks.
    void ResetContent() override;
    void OnBeginEdit(CPropertyItemBase* item) override;
    void OnEndEdit(CPropertyItemBase* item) override;
    bool OnValueChanging(CPropertyItemBase* item, const VARIANT& newValue) override;
    bool OnPairedValueChanging(CPropertyItemBase* item, const VARIANT& newValue, const VARIANT& secondValue) override
    {
        VARIANT value = newValue;
        return CommitValue(item, value, secondValue);
    }
    void OnValueChanged(CPropertyItemBase* item, const VARIANT& value) override;
    void OnContextMenu(CPropertyItemBase* item, int x, int y) override;
    bool GetDragData(CPropertyItemBase* item, QString* format, QByteArray* data, int* allowedEffects) override;
    void OnDragEnter(const QMimeData* data, std::uint32_t keyState, QString* imageFormat) override;
    int OnDragOver(CPropertyItemBase* item, const QMimeData* data, std::uint32_t keyState,
                   const QPoint& point) override;
    void OnDragLeave() override;
    int OnDropEx(CPropertyItemBase* item, const QMimeData* data, int defaultEffect, int allowedEffects,
                 const QPoint& point) override;

    // View-controller observer.
    void OnHintTarget(CViewControllerObservable* observable, std::int32_t hint, const CTargID* target,
                      std::int32_t first, std::int32_t second) override;
    void OnHintTargets(CViewControllerObservable* observable, std::int32_t hint, const std::vector<CTargID>* targets,
                       std::int32_t first, std::int32_t second) override;
    void OnHintObject(CViewControllerObservable* observable, std::int32_t hint, const CQ8Command* command,
                      std::int32_t first, std::int32_t second) override;
    bool CanCopy() const override;
    bool CanPaste() const override;
    bool CopyCurrentValue() override;
    bool PasteIntoCurrentRow() override;

    // The clipboard format of copied and dragged values ("Q7DataModelItem")
    // and its name as a drag's data type.
    static std::uint32_t ValueFormat();
    static QString ValueMimeType();
    // Reads the source a payload names: 0 with the value, 1 when its panel
    // is no longer open, another failure for a payload that is not one
    // target of kind 0, names a secret property, or cannot be read.
    HRESULT ReadPayloadValue(const std::string& payload, std::int32_t* propertyId, VARIANT* value) const;
    // The same checks for any list: the payload's one target (source out)
    // and its value read through the document manager.
    static HRESULT ReadPayloadValue(const CQ7DocManager* documents, const std::string& payload, CTargID* source,
                                    std::int32_t* propertyId, VARIANT* value);

private:
    std::int32_t TargetPage(const Target& t) const { return t.pageId > 0 ? t.pageId : m_pageId; }
    int ShowMessage(const std::string& text, unsigned style) const;
    HRESULT WriteTargetTree(const Target& t, std::unique_ptr<CQ7DataModelItem>* out) const;
    // The "App Parameters" row of an application window (none without an App Window ID).
    CPropertyItemBase* MakeAppParametersRow(const PROPERTYDESCRIPTOR& d, const CQ7DataModelItem* item);
    CPropertyItemBase* MakeRow(const PROPERTYDESCRIPTOR& d, const VARIANT& value,
                               HRESULT* failure);
    void LoadDefinitions();
    bool InsertRow(CPropertyItemBase* row, std::int32_t propertyId, bool hidden = false);
    void Show(std::int32_t propertyId, bool show);
    void ApplyEffectRule(std::int32_t effectId, const VARIANT& value);
    // The rebuild runs as a queued call, never inside the hint that asked for it.
    void PostRebuild();
    void Rebuild();
    void RefreshRowValue(CPropertyItemBase* row, std::int32_t propertyId, const CQ8Command& command, VARIANT value);
    bool BuildCommand(std::int32_t propertyId, const VARIANT& value, std::unique_ptr<CQ8Command>* root,
                      std::int32_t* expected) const;
    bool ReportResults(const CQ8Command& root, std::int32_t expected, VARIANT& value);
    bool CheckAppWindowSize(std::int32_t propertyId, const VARIANT& value);
    bool IsShownTarget(const CQ8Command& command) const;
    void ReplayPortsAndCodes();
    // Shows the code row or, on the setup port, its system-code row.
    void ShowCodeRows(std::int32_t codeId, bool show);
    bool IsPasswordRow(const CPropertyItemBase* row) const;

    Services m_services;
    std::int32_t m_kind = kGeneral;
    std::int32_t m_panelId = 0;
    std::int32_t m_pageId = 0;
    std::map<std::uint32_t, Target> m_targets;
    VARIANT m_setupPort;
    bool m_changesDeferred = false;
    bool m_rebuildPending = false;
    bool m_allReadOnly = false;
    bool m_commandFocus = false;
    bool m_inRebuild = false;
    // The value of a drag that came in, and its property.
    std::unique_ptr<VARIANT> m_draggedValue;
    // What the row that is taking a value shows instead (the cleaned text,
    // or empty when only some targets took it).
    CPropertyItemBase* m_replacementRow = nullptr;
    std::unique_ptr<VARIANT> m_replacement;
    // Definitions the General list reads once.
    struct EffectDef {
        std::int32_t number = 0;
        std::string name;
        std::int32_t valuesUsed = 0;
    };
    std::vector<std::string> m_cursorNames;
    std::vector<std::string> m_sliderNames;
    std::vector<EffectDef> m_effects;
    std::map<std::string, std::vector<std::string>> m_borderFamilies;
    std::map<std::int64_t, CPropertyItemBase*> m_rows;
    std::set<CPropertyItemBase*> m_deferredUpdates;
    const CQ8Command* m_ownCommand = nullptr;
    // The other targets' values read while one command's hint is handled,
    // by (page, button, property): each is read once per command.
    std::map<std::tuple<std::int32_t, std::int32_t, std::int32_t>, VARIANT> m_readCache;
    std::int64_t m_otherTargetReads = 0;
};
