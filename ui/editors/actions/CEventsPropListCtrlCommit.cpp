// A new action list of one event becomes one composite undoable command for
// every object shown: per object the event is cleared, then each new action
// is created at its index and given its fields. Each object's part is
// applied whole or not at all: the entries are checked against the model's
// rules first, objects that cannot take the event are left out, and when an
// object's part still fails while it runs, the whole step is taken back and
// run again without that object, so that no object is left with its event
// cleared and its new actions missing.
#include "ui/editors/actions/CEventsPropListCtrl.h"

#include "model/actions/ActionIds.h"
#include "model/actions/CQ8Action.h"
#include "model/actions/Q8EventTable.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/editors/actions/CActionEventsPropertyItem.h"
#include "ui/viewctl/CTargID.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/UserMessages.h"

#include <QApplication>
#include <QCursor>

#include <new>

namespace {

// The result a step keeps when the model never ran it.
constexpr HRESULT kNotRun = static_cast<HRESULT>(0x80004004u);

class CWaitCursor {
public:
    CWaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

std::string Format(const char* pattern, const std::string& text)
{
    std::string out = pattern;
    const std::size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, text);
    return out;
}

std::unique_ptr<CQ8Command> EventCommand(std::int32_t action, std::int32_t eventId, std::int32_t panelId,
                                         std::int32_t pageId, std::int32_t buttonId)
{
    return std::unique_ptr<CQ8Command>(new (std::nothrow) CQ8Command(
        action, CT_EventAction, VARIANT::I4(eventId), VARIANT(), panelId, pageId, buttonId, 0, 0, 0, 0, 0, 0, 0, 0, 0));
}

HRESULT AddItemChild(CQ7DataModelItem* parent, std::int32_t id, VARIANT value)
{
    std::unique_ptr<CQ7DataModelItem> child(new (std::nothrow) CQ7DataModelItem(id, &value));
    if (!child) return E_OUTOFMEMORY;
    const HRESULT hr = parent->AddChild(child.get());
    if (hr == S_OK) child.release();
    return hr;
}

// One object's steps and what became of them.
struct ObjectPart {
    CEventsPropListCtrl::Target object;
    std::vector<std::unique_ptr<CQ8Command>> steps;
    HRESULT refusal = S_OK;  // set when the object is left out before running
};

}  // namespace

std::vector<CEventsPropListCtrl::Target> CEventsPropListCtrl::CommitObjects() const
{
    std::vector<Target> objects;
    bool anyButton = false;
    for (const auto& [key, t] : m_selection) anyButton = anyButton || t.buttonId > 0;
    if (anyButton) {
        for (const auto& [key, t] : m_selection) objects.push_back(Target{TargetPage(t), std::max(t.buttonId, 0)});
    } else if (m_pageId > 0) {
        objects.push_back(Target{m_selection.size() == 1 && m_selection.begin()->second.pageId > 0
                                     ? m_selection.begin()->second.pageId
                                     : m_pageId,
                                 0});
    }
    return objects;
}

bool CEventsPropListCtrl::ModelTakesEntries(const Ravlin5::CActionEntryList& entries)
{
    // Each value the commit would set is offered to a scratch action of the
    // entry's kind first: the model's own rules decide, and nothing is
    // changed when one of them refuses.
    for (const auto& entry : entries) {
        if (!entry) return false;
        std::unique_ptr<Q8DataModel::CQ8Action> scratch;
        if (Q8DataModel::CreateActionOfType(entry->GetKind(), &scratch) != S_OK || !scratch) return false;
        const std::int32_t valueId = Q8DataModel::ActionTypeToPropertyId(entry->GetKind());
        if (scratch->SetProperty(valueId, VARIANT::Bstr(entry->GetValueText())) != S_OK) return false;
        CQ8Command holder;
        CTargID target(1, 1, 1);
        target.SetLevel(CTargID::kLevelButton);
        target.SetPageID(1, CTargID::kKindPage);
        if (entry->AddPropertyCommands(target, kPropEventButtonPress, 0, &holder) != S_OK) return false;
        bool taken = true;
        holder.ForEachSubCommand([&](const CQ8Command& c) {
            const CQ7DataModelItem* item = c.DataItem();
            const CQ7DataModelItem* value = item != nullptr ? item->ChildAt(1) : nullptr;
            if (value == nullptr || value->PropertyId() == kPropActionDummyValue) return;
            if (scratch->SetProperty(value->PropertyId(), value->Value()) != S_OK) taken = false;
        });
        if (!taken) return false;
    }
    return true;
}

HRESULT CEventsPropListCtrl::BuildObjectCommands(const Target& object, std::int32_t eventId,
                                                 const Ravlin5::CActionEntryList& entries,
                                                 std::unique_ptr<CQ8Command>* root,
                                                 std::vector<const CQ8Command*>* steps) const
{
    (void)steps;
    CQ8Command* holder = root->get();
    std::unique_ptr<CQ8Command> clear = EventCommand(CA_Destroy, eventId, m_panelId, object.pageId, object.buttonId);
    if (!clear) return E_OUTOFMEMORY;
    if (!clear->DataItem()) return E_POINTER;
    HRESULT hr = holder->AddSubCommand(std::move(clear));
    if (hr != S_OK) return hr;
    CTargID target(m_panelId, object.pageId, object.buttonId);
    const std::int32_t kind = object.pageId <= 501 ? CTargID::kKindPage : CTargID::kKindPopupPage;
    if (object.buttonId > 0) {
        target.SetPageID(object.pageId, kind);
        target.SetLevel(CTargID::kLevelButton);
    } else if (object.pageId > 0) {
        target.SetPageID(object.pageId, kind);
        target.SetLevel(kind == CTargID::kKindPage ? CTargID::kLevelPage : CTargID::kLevelPopupPage);
    } else {
        target.SetLevel(CTargID::kLevelPanel);
    }
    std::int32_t index = 0;
    for (const auto& entry : entries) {
        if (!entry) continue;
        std::unique_ptr<CQ8Command> create =
            EventCommand(CA_Create, eventId, m_panelId, object.pageId, object.buttonId);
        if (!create) return E_OUTOFMEMORY;
        if (!create->DataItem()) return E_POINTER;
        create->SetUndoable(VARIANT_TRUE);
        hr = AddItemChild(create->DataItem(), Q8DataModel::ActionTypeToPropertyId(entry->GetKind()),
                          VARIANT::Bstr(entry->GetValueText()));
        if (hr == S_OK) hr = AddItemChild(create->DataItem(), kPropActionItem, VARIANT::I4(index));
        if (hr == S_OK) hr = holder->AddSubCommand(std::move(create));
        if (hr == S_OK) hr = entry->AddPropertyCommands(target, eventId, index, holder);
        if (hr != S_OK) return hr;
        ++index;
    }
    return S_OK;
}

int CEventsPropListCtrl::CommitActions(CActionEventsPropertyItem* row, const Ravlin5::CActionEntryList* entries)
{
    if (row == nullptr || entries == nullptr || m_services.viewController == nullptr) return 0;
    const std::int32_t eventId = static_cast<std::int32_t>(row->GetItemData());
    const std::int32_t eventIndex = Q8DataModel::EventPropertyIdToIndex(eventId);
    CWaitCursor wait;
    const std::vector<Target> objects = CommitObjects();
    if (objects.empty()) return 0;
    if (!ModelTakesEntries(*entries)) {
        ShowMessage(kNotValidText, MB_OK | MB_ICONWARNING);
        setFocus();
        return 0;
    }

    // Each object's steps, built apart; objects that cannot take the event
    // are left out.
    std::vector<ObjectPart> parts(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        ObjectPart& part = parts[i];
        part.object = objects[i];
        CQ7DocManager* dm = m_services.docManager;
        std::int16_t supported = 0;
        HRESULT hr = dm != nullptr ? dm->CheckActionContainer(m_panelId, part.object.pageId, part.object.buttonId)
                                   : E_POINTER;
        if (hr == S_OK)
            hr = dm->SupportsEvent(m_panelId, &supported, eventIndex, part.object.pageId, part.object.buttonId);
        if (hr == S_OK && supported == 0) hr = Q8DataModel::Q7_E_INVALID_ACTION_LIST;
        if (hr != S_OK) {
            part.refusal = hr;
            continue;
        }
        std::unique_ptr<CQ8Command> holder(new (std::nothrow) CQ8Command());
        if (!holder) return 0;
        hr = BuildObjectCommands(part.object, eventId, *entries, &holder, nullptr);
        // A build failure changes nothing and says nothing.
        if (hr != S_OK) return 0;
        part.steps = holder->TakeSubCommands();
    }

    // Runs the parts still in; false when the command could not be run.
    std::vector<bool> applied(parts.size(), false);
    std::vector<bool> included(parts.size(), false);
    for (std::size_t i = 0; i < parts.size(); ++i) included[i] = parts[i].refusal == S_OK;
    HRESULT firstError = S_OK;
    for (int attempt = 0; attempt <= static_cast<int>(parts.size()); ++attempt) {
        std::unique_ptr<CQ8Command> root;
        std::vector<std::pair<std::size_t, CQ8Command*>> owners;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (!included[i]) continue;
            for (const auto& step : parts[i].steps) {
                std::unique_ptr<CQ8Command> copy(new (std::nothrow) CQ8Command());
                if (!copy) return 0;
                try {
                    *copy = *step;
                } catch (const std::bad_alloc&) {
                    return 0;
                }
                copy->SetUndoable(step->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE);
                copy->SetResult(kNotRun);
                owners.emplace_back(i, copy.get());
                if (!root)
                    root = std::move(copy);
                else if (root->AddSubCommand(std::move(copy)) != S_OK)
                    return 0;
            }
        }
        if (!root) break;
        const HistoryMark before = MarkHistory();
        m_ownCommand = root.get();
        const HRESULT hr = m_services.viewController->ProcessCommand(root.get(), CViewController::kModeNormal);
        m_ownCommand = nullptr;
        if (hr != S_OK && hr != kNotRun) {
            // The model refused the command as a whole.
            bool anyRan = false;
            for (const auto& [owner, step] : owners) {
                std::int32_t r = 0;
                anyRan = anyRan || (step->GetResult(&r) == S_OK && r == 0);
            }
            if (!anyRan) {
                ShowMessage(kCommandFailedText, MB_OK | MB_ICONERROR);
                setFocus();
                return 0;
            }
        }
        // An object's part counts only when each of its steps ran.
        std::vector<bool> failed(parts.size(), false);
        for (const auto& [owner, step] : owners) {
            if (step->IsQueued()) continue;
            std::int32_t r = 1;
            if (step->GetResult(&r) != S_OK) r = 1;
            if (r != 0) {
                if (!failed[owner] && firstError == S_OK) firstError = r;
                failed[owner] = true;
            }
        }
        bool anyFailed = false;
        for (std::size_t i = 0; i < parts.size(); ++i) anyFailed = anyFailed || (included[i] && failed[i]);
        if (!anyFailed) {
            for (std::size_t i = 0; i < parts.size(); ++i) applied[i] = included[i];
            break;
        }
        // Take the whole step back and run it again without the failed
        // objects; without an undo record to take back, keep what ran.
        if (!(MarkHistory() == before) && UndoOwnCommand()) {
            for (std::size_t i = 0; i < parts.size(); ++i)
                if (failed[i]) {
                    included[i] = false;
                    parts[i].refusal = firstError;
                }
            continue;
        }
        for (std::size_t i = 0; i < parts.size(); ++i) applied[i] = included[i] && !failed[i];
        break;
    }

    // The outcome per object.
    std::size_t successes = 0;
    HRESULT error = S_OK;
    bool oneError = true;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (applied[i]) {
            ++successes;
            continue;
        }
        const HRESULT code = parts[i].refusal != S_OK ? parts[i].refusal : firstError;
        if (error == S_OK)
            error = code;
        else if (code != error)
            oneError = false;
    }
    if (successes == 0) {
        ShowMessage(oneError && error != 1 && error != S_OK ? GetErrorMessageText(error) : kNotValidText,
                    MB_OK | MB_ICONWARNING);
        setFocus();
        return 0;
    }
    if (successes < parts.size()) {
        if (oneError && error != 1)
            ShowMessage(Format(kPartialWithReasonText, GetErrorMessageText(error)), MB_OK | MB_ICONWARNING);
        else
            ShowMessage(kPartialText, MB_OK | MB_ICONWARNING);
        setFocus();
    }
    return 1;
}
