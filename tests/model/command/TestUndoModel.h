// A small model for the command and undo tests: objects that behave like
// buttons (position, size, name, override flag) on one holder page of one
// open panel, a text transport, and a tiny executor that runs commands
// through the objects' own setters and pushes their undo records.
#pragma once

#include "model/command/CQ7DMBase.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/command/CQ7UndoHistory.h"
#include "model/hosts/ITextTransport.h"
#include "model/hosts/IUndoTargetAccess.h"
#include "model/command/Q8Command.h"

#include <map>
#include <memory>
#include <string>

namespace UndoTest {

constexpr std::int32_t kPanelId = 1;
constexpr std::int32_t kPageId = 1;

// Item trees as text: every item is "(id vt value children)", texts in hex.
std::string TreeToText(const CQ7DataModelItem& item);
// Null on malformed text.
std::unique_ptr<CQ7DataModelItem> TextToTree(const std::string& text);

class CTestTransport : public ITextTransport {
public:
    HRESULT FormatText(std::int32_t format, VARIANT* text, CQ7DataModelItem* tree, std::int32_t options) override;
    // The text of FormatText back as a tree; E_FAIL for malformed text.
    HRESULT ParseText(const VARIANT* text, std::unique_ptr<CQ7DataModelItem>* tree, std::int32_t options) override;
    int calls = 0;
    bool fail = false;
};

// A button-like model object that writes and reads itself as an item tree.
class CTestModelObject : public CQ7DMBase {
public:
    explicit CTestModelObject(std::int32_t id);
    HRESULT SetOverride(const VARIANT& value);
    // Runs the setter of the property with the value (1 for an unknown id).
    HRESULT SetProperty(std::int32_t propertyId, const VARIANT& value);
    // Item 0x301 with the id and every property.
    std::unique_ptr<CQ7DataModelItem> Write() const;
    HRESULT Read(const CQ7DataModelItem& item);

    VARIANT_BOOL overrideFlag = VARIANT_FALSE;
};

struct SUndoSettings : public IUndoPreferences {
    VARIANT_BOOL GetUndoEnabled() const override { return enabled; }
    VARIANT_BOOL GetNoRedo() const override { return noRedo; }
    std::int32_t GetUndoStackSize() const override { return stackSize; }
    VARIANT_BOOL enabled = VARIANT_TRUE;
    VARIANT_BOOL noRedo = VARIANT_FALSE;
    std::int32_t stackSize = 100;
};

// The page that holds the objects, the panel's history and the executor. It
// registers itself as the undo target access while it lives.
class CTestDocument : public CQ7DMBase, public IUndoTargetAccess, public IUndoHistoryOwner {
public:
    CTestDocument();
    ~CTestDocument() override;

    // Runs a command: the root, then its sub-commands; folds their records
    // and pushes the result onto the history. The caller keeps the command.
    HRESULT Execute(CQ8Command* command);
    HRESULT Undo();
    HRESULT Redo();

    CTestModelObject* Find(std::int32_t id) const;
    CTestModelObject* Add(std::int32_t id);
    // The whole page as text: every object's tree in id order.
    std::string Snapshot() const;

    // IUndoTargetAccess
    HRESULT GetTargetNumber(const CQ8Command& command, UndoTarget target, std::int32_t* out) override;
    HRESULT GetTargetName(const CQ8Command& command, UndoTarget target, std::string* out) override;
    HRESULT GetPopupType(const CQ8Command& command, std::int32_t* out) override;
    HRESULT WriteSnapshot(const CQ8Command& command, UndoSnapshot kind, const UndoSnapshotArgs& args,
                          CQ7DataModelItem* parent) override;

    // IUndoHistoryOwner
    void SetModifiedFlag() override { modified = true; }
    HRESULT FindOpenPanel(std::int32_t panelId, CQ7Panel** out) override;
    HRESULT FindPage(CQ7Panel* panel, std::int32_t pageId, CQ7Page** out) override;
    HRESULT FindPopupPage(CQ7Panel* panel, std::int32_t popupPageId, CQ7PopupPage** out) override;
    HRESULT FindButtonOnPage(CQ7Page* page, std::int32_t buttonId, CQ7Button** out) override;
    HRESULT FindButtonOnPopupPage(CQ7PopupPage* popupPage, std::int32_t buttonId, CQ7Button** out) override;

    CTestTransport transport;
    SUndoSettings settings;
    CQ7UndoHistory history;
    bool modified = false;
    int executedSteps = 0;

private:
    HRESULT ExecuteStep(CQ8Command* step);

    std::map<std::int32_t, std::unique_ptr<CTestModelObject>> m_objects;
    IUndoTargetAccess* m_previousAccess = nullptr;  // registered again when this one goes
};

// A set-value command for one of the document's objects.
std::unique_ptr<CQ8Command> MakeSetValue(std::int32_t buttonId, std::int32_t propertyId, const VARIANT& value);
std::unique_ptr<CQ8Command> MakeButtonCommand(std::int32_t action, std::int32_t buttonId);

}  // namespace UndoTest
