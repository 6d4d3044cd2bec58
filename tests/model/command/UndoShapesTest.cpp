// The shapes of undo and redo commands by action and type: which action the
// backup runs, under which name, with which item, and which snapshot of
// which object it carries at which place of the snapshot tree.
#include "tests/model/command/TestUndoModel.h"

#include "model/command/QXMemento.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace UndoTest;

// One recorded WriteSnapshot call. The chain is stored as plain ids, so it can still be compared
// after RecordUndo returns, whatever became of the tree that was being built.
struct SSnapshotCall {
    UndoSnapshot kind;
    UndoSnapshotArgs args;
    std::vector<std::int32_t> chain;  // item ids from the root down to the parent
};

// Answers fixed facts and records every snapshot asked for.
class CCapturingAccess : public IUndoTargetAccess {
public:
    // Installs itself as the global target access and remembers the one that was there, which the
    // destructor puts back. Instances must therefore end in the reverse order of their creation,
    // which plain local variables guarantee.
    CCapturingAccess() : m_previous(GetUndoTargetAccess()) { SetUndoTargetAccess(this); }
    ~CCapturingAccess() override { SetUndoTargetAccess(m_previous); }
    HRESULT GetTargetNumber(const CQ8Command&, UndoTarget target, std::int32_t* out) override
    {
        *out = target == UndoTarget::State ? 3 : target == UndoTarget::Palette ? 2 : 1;
        return S_OK;
    }
    HRESULT GetTargetName(const CQ8Command&, UndoTarget target, std::string* out) override
    {
        *out = target == UndoTarget::Page ? "Main" : target == UndoTarget::PopupPage ? "Popup" : "Warm";
        return S_OK;
    }
    HRESULT GetPopupType(const CQ8Command&, std::int32_t* out) override
    {
        *out = popupType;
        return S_OK;
    }
    HRESULT WriteSnapshot(const CQ8Command&, UndoSnapshot kind, const UndoSnapshotArgs& args,
                          CQ7DataModelItem* parent) override
    {
        SSnapshotCall call{kind, args, {}};
        // Walks from the parent up to the root and inserts each id at the front, so the root comes
        // first. A parent 0x16d below 0x101 gives {0x101, 0x16d}. The placeholder child is added
        // only afterwards and is not part of the chain.
        for (CQ7DataModelItem* i = parent; i; i = i->Parent()) call.chain.insert(call.chain.begin(), i->PropertyId());
        calls.push_back(call);
        // Stands in for real snapshot content, so that the tree has something below the parent
        // when it becomes text. The parent takes ownership of the new item.
        parent->AddChild(new CQ7DataModelItem(0x999));
        return S_OK;
    }
    std::int32_t popupType = 0;
    std::vector<SSnapshotCall> calls;

private:
    IUndoTargetAccess* m_previous;
};

// Adds nothing to CQ7DMBase, so the RecordUndo under test runs with the base class behaviour
// alone.
class CPlainObject : public CQ7DMBase {};

using ItemMaker = std::function<CQ7DataModelItem*()>;

// Builds a heap item and hands the children over to it. The caller owns the result, and with it
// the whole subtree.
CQ7DataModelItem* Item(std::int32_t id, std::vector<CQ7DataModelItem*> children = {})
{
    auto* item = new CQ7DataModelItem(id);
    for (auto* c : children) item->AddChild(c);
    return item;
}

CQ7DataModelItem* IntItem(std::int32_t id, std::int32_t value, std::vector<CQ7DataModelItem*> children = {})
{
    // The item constructor takes the value by address and may coerce it to the property's type, so
    // it gets a local variable.
    VARIANT v = VARIANT::I4(value);
    auto* item = new CQ7DataModelItem(id, &v);
    for (auto* c : children) item->AddChild(c);
    return item;
}

// One table row: the command to record and what its backup must look like. The setters return
// *this so a row can be written as one chained expression; the finished row is then copied into
// the vector.
struct SRow {
    SRow(const char* w, std::int32_t a, std::int32_t t, ItemMaker i = nullptr) : what(w), action(a), type(t), item(std::move(i)) {}
    // For a failing row only this result and the absence of a memento are checked; no other
    // expectation is looked at.
    SRow& Fails(HRESULT hr) { result = hr; return *this; }
    // An omitted name is still an expectation: the backup's name must then be empty. Redo below
    // works the same way.
    SRow& Undo(std::int32_t a, std::string name = "") { undoAction = a; undoName = std::move(name); return *this; }
    SRow& Redo(std::int32_t a, std::string name = "") { redoAction = a; redoName = std::move(name); return *this; }
    // A row without Snap demands that no snapshot at all was asked for, as in "image paste".
    SRow& Snap(UndoSnapshot k, std::vector<std::int32_t> c) { kind = k; chain = std::move(c); return *this; }
    SRow& Carries(std::int32_t id, VARIANT v) { itemId = id; itemValue = std::move(v); return *this; }
    // Compared only in rows that also call Snap. Left out, all three numbers are expected to be 0.
    SRow& Args(std::int32_t index, std::int32_t page = 0, std::int32_t button = 0)
    {
        argIndex = index;
        argPage = page;
        argButton = button;
        return *this;
    }
    SRow& Popup(std::int32_t t) { popupType = t; return *this; }

    const char* what;
    std::int32_t action;
    std::int32_t type;
    // A maker and not a finished item, because rows are copied into the vector while an item must
    // have a single owner. Each call gives a fresh tree for the command to own.
    ItemMaker item;
    HRESULT result = S_OK;
    std::int32_t undoAction = -1;  // -1: no undo command
    std::string undoName;
    // Each row that succeeds has to set this, since the test insists on a redo command even where
    // it would accept a missing undo.
    std::int32_t redoAction = -1;
    std::string redoName;
    UndoSnapshot kind = UndoSnapshot::Page;
    std::vector<std::int32_t> chain;  // empty: no snapshot expected
    std::int32_t itemId = 0;          // the item the backup carries (undo, else redo)
    VARIANT itemValue;
    std::int32_t popupType = 0;
    std::int32_t argIndex = 0, argPage = 0, argButton = 0;
};

TEST(UndoShapes, EachActionAndTypeGetsItsBackupCommands)
{
    // Destroy and cut rows expect an undo that brings the object back and a redo that repeats the
    // action; create, import and paste rows expect CA_Destroy as the undo and a redo that brings
    // the object back. Snapshot arguments can come from the data item: 0x3117 = 2 and 0x3119 = 7
    // below 0x3115 give page 2 and button 7. For 0x712, an index in 0x746 selects one action, a
    // negative one fails, and no index at all means the whole event.
    const std::vector<SRow> rows = {
        SRow("page destroy", CA_Destroy, CT_Page).Undo(CA_Paste).Redo(CA_Destroy).Snap(UndoSnapshot::Page, {0x101})
            .Carries(0x205, VARIANT::Bstr("Main")),
        SRow("popup page cut", CA_Cut, CT_PopupPage).Undo(CA_Paste).Redo(CA_Cut)
            .Snap(UndoSnapshot::PopupPage, {0x101}).Carries(0x205, VARIANT::Bstr("Popup")),
        SRow("state destroy", CA_Destroy, CT_State).Undo(CA_Insert).Redo(CA_Destroy)
            .Snap(UndoSnapshot::State, {0x101}).Carries(0x404, VARIANT::I4(4)),
        SRow("palette destroy", CA_Destroy, CT_Palette).Undo(CA_Paste).Redo(CA_Destroy)
            .Snap(UndoSnapshot::Palette, {0x101}).Carries(0x6503, VARIANT::Bstr("Warm")),
        SRow("bitmap entry destroy", CA_Destroy, CT_BitmapEntry).Undo(CA_Create).Redo(CA_Destroy)
            .Snap(UndoSnapshot::BitmapEntry, {0x101}).Carries(0x418, VARIANT::I4(2)).Args(2),
        SRow("data source destroy", CA_Destroy, CT_DynamicData).Undo(CA_Paste).Redo(CA_Destroy)
            .Snap(UndoSnapshot::DynamicData, {0x101}),
        SRow("application parameters cut", CA_Cut, CT_AppWindow, [] { return Item(0x226); }).Undo(CA_Paste)
            .Redo(CA_Cut, "App Parameters Delete").Snap(UndoSnapshot::AppWindowParameters, {0x101}),
        SRow("sub-page set delete", CA_Destroy, CT_SubPageSet, [] { return Item(0x3103); })
            .Undo(CA_Paste, "Sub-Page Set Delete").Redo(CA_Destroy, "Sub-Page Set Delete")
            .Snap(UndoSnapshot::SubPageSet, {0x101, 0x16d}),
        SRow("sub-page item delete", CA_Destroy, CT_SubPageSet, [] { return Item(0x3107, {IntItem(0x3109, 5)}); })
            .Undo(CA_Paste, "Sub-Page Item Delete").Redo(CA_Destroy, "Sub-Page Item Delete")
            .Snap(UndoSnapshot::SubPageSetItem, {0x3106}).Args(0, 5),
        SRow("sub-page item delete without its page", CA_Destroy, CT_SubPageSet, [] { return Item(0x3107); })
            .Fails(E_FAIL),
        SRow("action delete", CA_Destroy, CT_EventAction,
             [] { return Item(0x712, {Item(0x742, {IntItem(0x746, 3)})}); })
            .Undo(CA_Paste).Redo(CA_Destroy, "Action Delete").Snap(UndoSnapshot::EventAction, {0x712}).Args(3),
        SRow("action delete by its item", CA_Destroy, CT_EventAction, [] { return Item(0x712, {IntItem(0x746, 1)}); })
            .Undo(CA_Paste).Redo(CA_Destroy, "Action Delete").Snap(UndoSnapshot::EventAction, {0x712}).Args(1),
        SRow("action delete with a negative index", CA_Destroy, CT_EventAction,
             [] { return Item(0x712, {IntItem(0x746, -1)}); })
            .Fails(E_FAIL),
        SRow("event cleared", CA_Destroy, CT_EventAction, [] { return Item(0x712); })
            .Undo(CA_Paste, "Modify Event").Redo(CA_Destroy, "Modify Event").Snap(UndoSnapshot::EventData, {0x101}),
        SRow("not an event", CA_Destroy, CT_EventAction, [] { return Item(0x500); }).Fails(E_FAIL),
        SRow("drop group item delete", CA_Destroy, CT_DropGroup,
             [] { return Item(0x3115, {IntItem(0x3117, 2), IntItem(0x3119, 7)}); })
            .Undo(CA_Paste, "Drop Group Item Delete").Redo(CA_Destroy, "Drop Group Item Delete")
            .Snap(UndoSnapshot::DropGroupTarget, {0x101}).Args(0, 2, 7),
        SRow("drop group item without its button", CA_Destroy, CT_DropGroup,
             [] { return Item(0x3115, {IntItem(0x3117, 2)}); })
            .Fails(E_FAIL),
        SRow("page create", CA_Create, CT_Page).Undo(CA_Destroy, "Page Create").Redo(CA_Paste)
            .Snap(UndoSnapshot::Page, {0x101}).Carries(0x205, VARIANT::Bstr("Main")),
        SRow("application window create", CA_Create, CT_PopupPage).Popup(3)
            .Undo(CA_Destroy, "Application Window Create").Redo(CA_Paste).Snap(UndoSnapshot::PopupPage, {0x101}),
        SRow("popup page create", CA_Create, CT_PopupPage).Popup(1).Undo(CA_Destroy, "Popup Page Create")
            .Redo(CA_Paste).Snap(UndoSnapshot::PopupPage, {0x101}),
        SRow("state create", CA_Create, CT_State).Undo(CA_Destroy, "State Create").Redo(CA_Insert)
            .Snap(UndoSnapshot::State, {0x101}),
        SRow("sub-page set create", CA_Create, CT_SubPageSet, [] { return Item(0x3103); }).Undo(CA_Destroy)
            .Redo(CA_Paste, "Sub-Page Set Create").Snap(UndoSnapshot::SubPageSet, {0x101, 0x16d}),
        SRow("drop group create", CA_Create, CT_DropGroup, [] { return Item(0x3113); }).Undo(CA_Destroy)
            .Redo(CA_Paste, "Drop Target Group Create").Snap(UndoSnapshot::DropGroup, {0x101, 0x16e}),
        SRow("data mapping create", CA_Create, CT_DataMapping, [] { return Item(0x2144); }).Undo(CA_Destroy)
            .Redo(CA_Paste, "Dyn. Data Map Create")
            .Snap(UndoSnapshot::DataMappingDefinition, {0x101, 0x2101, 0x2103, 0x2114}),
        SRow("palette import", CA_Open, CT_Palette).Undo(CA_Destroy).Redo(CA_Paste)
            .Snap(UndoSnapshot::Palette, {0x101}),
        SRow("image paste", CA_Paste, CT_Image).Undo(CA_Destroy).Redo(CA_Paste),
    };
    for (const SRow& r : rows) {
        SCOPED_TRACE(r.what);
        // A new access for each row, so its list of calls holds only what this row caused.
        CCapturingAccess access;
        access.popupType = r.popupType;
        CTestTransport transport;
        CPlainObject object;
        object.SetTransport(&transport);
        // The numbers are the same for every row; differences in the outcome come from the action,
        // the type, the data item and the popup type.
        CQ8Command command(r.action, r.type, VARIANT(), VARIANT(), 1, 1, 5, 4, 0, 0, 0, 0, 2, 0, 0, 0);
        if (r.item) command.SetDataItem(std::unique_ptr<CQ7DataModelItem>(r.item()));
        object.SetCommand(&command);
        EXPECT_EQ(object.RecordUndo(nullptr), r.result);
        // The command is declared after the object and so is destroyed before it. Clearing the
        // pointer keeps the object from holding a dead command in between.
        object.SetCommand(nullptr);
        if (FAILED(r.result)) {
            // A failed recording must not leave a half-built memento on the command.
            EXPECT_EQ(command.Memento(), nullptr);
            continue;
        }
        // The ASSERT checks guard the pointers used below. A failing one ends the whole test, so
        // later rows do not run.
        ASSERT_NE(command.Memento(), nullptr);
        CQ8Command* undo = command.Memento()->UndoCommand();
        CQ8Command* redo = command.Memento()->RedoCommand();
        ASSERT_EQ(undo != nullptr, r.undoAction >= 0);
        ASSERT_NE(redo, nullptr);
        if (undo) {
            EXPECT_EQ(undo->Action(), r.undoAction);
            EXPECT_EQ(undo->Name(), r.undoName);
        }
        EXPECT_EQ(redo->Action(), r.redoAction);
        EXPECT_EQ(redo->Name(), r.redoName);
        if (!r.chain.empty()) {
            bool found = false;
            // Other snapshots may have been taken too; the row needs at least one with its kind
            // and its exact chain. A sub-page set written directly below 0x101 instead of 0x16d
            // would not match and would leave found false. Each call that does match must also
            // have the expected arguments.
            for (const SSnapshotCall& c : access.calls) {
                if (c.kind != r.kind || c.chain != r.chain) continue;
                found = true;
                EXPECT_EQ(c.args.index, r.argIndex);
                EXPECT_EQ(c.args.pageId, r.argPage);
                EXPECT_EQ(c.args.buttonId, r.argButton);
            }
            EXPECT_TRUE(found);
            // The snapshot became the text of a backup command.
            const bool inUndo = undo && !undo->Text().empty();
            const bool inRedo = !redo->Text().empty();
            // The row does not say which command holds the text, so either is accepted.
            EXPECT_TRUE(inUndo || inRedo);
        } else {
            EXPECT_TRUE(access.calls.empty());
        }
        // Id 0 means the row makes no claim about the carried item.
        if (r.itemId) {
            // Carried by the undo command, or by the redo when the undo has
            // no item of that id.
            CQ8Command* carrier = undo && undo->DataItem() && undo->DataItem()->PropertyId() == r.itemId ? undo : redo;
            ASSERT_NE(carrier->DataItem(), nullptr);
            EXPECT_EQ(carrier->DataItem()->PropertyId(), r.itemId);
            EXPECT_EQ(carrier->DataItem()->Value(), r.itemValue);
        }
    }
}

TEST(UndoShapes, TheDataMappingSnapshotNamesTheSourceKindFirst)
{
    CCapturingAccess access;
    CTestTransport transport;
    CPlainObject object;
    object.SetTransport(&transport);
    // Here 0x2144 is passed as a value together with a name, whereas the table's data mapping row
    // sets it as a data item.
    CQ8Command command(CA_Create, CT_DataMapping, VARIANT::I4(0x2144), VARIANT::Bstr("Map"), 1, 0, 0, 0, 0, 0, 0, 0,
                       0, 0, 0, 0);
    object.SetCommand(&command);
    ASSERT_EQ(object.RecordUndo(nullptr), S_OK);
    object.SetCommand(nullptr);
    // Reads the redo text back into a tree, so the check covers what was really stored and not
    // only the chain seen by the access.
    auto tree = TextToTree(command.Memento()->RedoCommand()->Text());
    ASSERT_NE(tree, nullptr);
    CQ7DataModelItem* list = nullptr;
    ASSERT_EQ(CQ7DataModelItem::FindItem(tree.get(), 0x2101, &list), S_OK);
    // The chain in the table runs through 0x2103 and cannot show its sibling 0x2102. Both the
    // count and the order matter here: 0x2102 has to stand before 0x2103. The ASSERT also protects
    // the two ChildAt calls.
    ASSERT_EQ(list->ChildCount(), 2);
    EXPECT_EQ(list->ChildAt(0)->PropertyId(), 0x2102);
    EXPECT_EQ(list->ChildAt(0)->Value(), VARIANT::I2(2));
    EXPECT_EQ(list->ChildAt(1)->PropertyId(), 0x2103);
}

}  // namespace
