/*
 * Answers and runs the copy and paste commands of a property list and holds helpers around them.
 * QueryCommand decides which commands are known and enabled, OnUpdateCommand passes on only
 * whether they are known, and OnCommand carries out copy and paste. The static helpers share no
 * state: they key targets, sum up command results, fetch an object as an item tree and fill the
 * clipboard.
 */
#include "ui/properties/lists/CPropListCtrlBase.h"

#include "model/clipboard/Clipboard.h"
#include "model/clipboard/IClipboard.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"

#include <QByteArray>

#include <new>

bool CPropListCtrlBase::QueryCommand(std::uint32_t commandId, bool* enabled) const
{
    switch (commandId) {
    case kCmdCopy: *enabled = CanCopy(); return true;
    case kCmdPaste: *enabled = CanPaste(); return true;
    case kCmdRename:
    case kCmdSelectAll:
    case kCmdDelete:
    case kCmdCut:
    case kCmdReplace: *enabled = false; return true;
    default: return false;
    }
}

std::int32_t CPropListCtrlBase::OnUpdateCommand(std::uint32_t commandId, CCmdUI*)
{
    bool enabled = false;
    return QueryCommand(commandId, &enabled) ? 1 : 0;
}

std::int32_t CPropListCtrlBase::OnCommand(std::uint32_t commandId)
{
    switch (commandId) {
    case kCmdCopy: CopyCurrentValue(); return 1;
    case kCmdPaste: PasteIntoCurrentRow(); return 1;
    default: return 0;
    }
}

// Button 3 on page 5 gives 0x00030005. Only the low 16 bits of the page id survive.
std::uint32_t CPropListCtrlBase::KeyOf(const Target& t)
{
    return (static_cast<std::uint32_t>(t.buttonId) << 16) | (static_cast<std::uint32_t>(t.pageId) & 0xFFFFu);
}

CPropListCtrlBase::ResultTally CPropListCtrlBase::TallyResults(const CQ8Command& root)
{
    ResultTally tally;
    const auto count = [&](const CQ8Command& c) {
        std::int32_t result = 1;
        // A result that cannot be read counts as failure 1. Results 0, 5 and 7 give one success,
        // first failure 5 and oneCode false.
        if (c.GetResult(&result) != S_OK) result = 1;
        if (result == 0) {
            ++tally.successes;
            return;
        }
        if (tally.firstFailure == S_OK)
            tally.firstFailure = result;
        else if (result != tally.firstFailure)
            tally.oneCode = false;
    };
    count(root);
    root.ForEachSubCommand([&](const CQ8Command& sub) {
        if (!sub.IsQueued()) count(sub);
    });
    return tally;
}

HRESULT CPropListCtrlBase::WriteObjectItem(CQ7DocManager* documents, std::int32_t panelId, std::int32_t pageId,
                                           std::int32_t buttonId, std::unique_ptr<CQ7DataModelItem>* out)
{
    if (documents == nullptr) return E_POINTER;
    try {
        if (buttonId > 0) {
            auto tree = std::make_unique<CQ7DataModelItem>(kPropButtonButton);
            const HRESULT hr = documents->WriteObjectData(tree.get(), panelId, pageId, buttonId, 0);
            if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
            *out = std::move(tree);
            return S_OK;
        }
        CQ7DataModelItem root(0);
        const HRESULT hr = documents->WriteObjectData(&root, panelId, pageId, 0, 0);
        if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
        // Pages and panels arrive as a child of a temporary root. The child is detached before the
        // root goes away, and *out then owns it.
        CQ7DataModelItem* first = root.ChildAt(0);
        if (first == nullptr || root.RemoveChild(first, false) != S_OK) return E_FAIL;
        out->reset(first);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

bool CPropListCtrlBase::PutOnClipboard(IClipboard& clipboard, std::uint32_t format, const QByteArray& payload,
                                       std::string valueText)
{
    if (clipboard.Open() != S_OK) return false;
    clipboard.Empty();
    clipboard.SetData(format, std::string(payload.constData(), static_cast<std::size_t>(payload.size())));
    // CF_TEXT data has to end with a zero byte.
    valueText.push_back('\0');
    clipboard.SetData(CF_TEXT, valueText);
    clipboard.Close();
    return true;
}
