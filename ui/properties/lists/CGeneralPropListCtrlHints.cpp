// The General and Programming lists follow the commands run elsewhere, and
// move values through the clipboard and by drag and drop.
#include "ui/properties/lists/CGeneralPropListCtrl.h"

#include "model/button/Q7SecretProperties.h"
#include "model/clipboard/Clipboard.h"
#include "model/clipboard/IClipboard.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/properties/grid/CPLCDropTarget.h"
#include "ui/properties/lists/CTargetTreeCache.h"
#include "ui/properties/lists/PropertyListIds.h"
#include "ui/properties/rows/CTextPropertyItem.h"
#include "ui/viewctl/CDragItemInfo.h"
#include "ui/viewctl/CTargID.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"
#include "ui/properties/rows/CDropGroupPropertyItem.h"
#include "ui/properties/rows/CSubPageSetPropertyItem.h"

#include <QApplication>
#include <QMenu>
#include <QMimeData>

#include <algorithm>

namespace {

// Actions of the command layer without names here: property-list rebuilds
// after these.
constexpr std::int32_t kActionRebuildAll = 26;
// Unlike action 26, this one counts only for a page or popup page command on the page the list
// shows, and only while there are targets.
constexpr std::int32_t kActionRebuildPage = 27;
// Both bounds are inclusive, so 28, 29, 30 and 31 all lead to the same posted rebuild in
// RefreshFromCommand.
constexpr std::int32_t kFirstArrangeAction = 28;
constexpr std::int32_t kLastArrangeAction = 31;
// The highest id of a page's own properties, read from another target.
constexpr std::int32_t kLastPagePropertyOfTarget = 0x22A;

// The two range tests rely on the port and code ids lying together in the id list; an unrelated id
// placed between the bounds would be treated as a port or code as well. The level ids are tested
// one by one.
bool IsPortOrCode(std::int32_t id)
{
    return (id >= kPropPageAddressPort && id <= kPropPageChannelCode) ||
           (id >= kPropButtonAddressPort && id <= kPropButtonChannelCode) || id == kPropButtonLevelPort ||
           id == kPropButtonLevelCode;
}

}  // namespace

// ---- Grid hooks ----

void CGeneralPropListCtrl::OnBeginEdit(CPropertyItemBase*)
{
    // The flag makes the take and release of the command focus a pair: a second begin without an
    // end does not take it again.
    if (!m_commandFocus && m_services.viewController != nullptr) {
        m_commandFocus = true;
        SetCommandFocus(m_services.viewController);
    }
}

void CGeneralPropListCtrl::OnEndEdit(CPropertyItemBase*)
{
    // The flag drops even when the view controller has gone, so a later edit can take the focus
    // afresh.
    if (m_commandFocus) {
        m_commandFocus = false;
        if (m_services.viewController != nullptr) ClearCommandFocus(m_services.viewController);
    }
}

// The model is written here, before the row shows the new value. Returning false refuses the
// change; returning true leads on to OnValueChanged, which uses the replacement kept here when the
// model took something other than what was entered.
bool CGeneralPropListCtrl::OnValueChanging(CPropertyItemBase* item, const VARIANT& newValue)
{
    // A replacement left by a change that never reached OnValueChanged must not be applied to this
    // one.
    m_replacement.reset();
    m_replacementRow = nullptr;
    VARIANT value = newValue;
    // The watch has to be taken before the commit, because afterwards the item pointer may already
    // dangle and could not be asked.
    const CPropertyItemBase::CWatch watch = item != nullptr ? item->Watch() : CPropertyItemBase::CWatch();
    if (!CommitValue(item, value, VARIANT())) return false;
    // The row may have gone with a rebuild the command asked for.
    if (!watch.Alive()) return false;
    // CommitValue can alter its value argument. If it comes back as entered, nothing is kept and
    // OnValueChanged takes its normal path to the dependent rows.
    if (!(value == newValue)) {
        m_replacementRow = item;
        m_replacement = std::make_unique<VARIANT>(value);
    }
    return true;
}

void CGeneralPropListCtrl::OnValueChanged(CPropertyItemBase* item, const VARIANT& value)
{
    // The row is compared as well, so a replacement is never shown in another row that happens to
    // change in between.
    if (m_replacement && item == m_replacementRow) {
        // The row shows what the model took: the cleaned text, or nothing
        // (mixed) when only some targets took the value.
        std::unique_ptr<VARIANT> replacement = std::move(m_replacement);
        // Both members are emptied before SetValue, so a nested change notification cannot find
        // the same replacement again. The false argument marks a mere display update, unlike the
        // true passed by drop and paste.
        m_replacementRow = nullptr;
        item->SetValue(*replacement, false, true);
        return;
    }
    UpdateDependentRows(item, value);
}

void CGeneralPropListCtrl::OnContextMenu(CPropertyItemBase* item, int x, int y)
{
    // The item only decides whether a menu opens; both actions then work on the current row.
    if (item == nullptr) return;
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("&Copy"));
    QAction* paste = menu.addAction(QStringLiteral("&Paste"));
    copy->setEnabled(CanCopy());
    paste->setEnabled(CanPaste());
    // The position is in screen coordinates, as QMenu::exec expects. A dismissed menu returns
    // null, which matches neither action.
    QAction* chosen = menu.exec(QPoint(x, y));
    if (chosen == copy)
        CopyCurrentValue();
    else if (chosen == paste)
        PasteIntoCurrentRow();
}

// ---- Copied and dragged values ----

std::uint32_t CGeneralPropListCtrl::ValueFormat()
{
    // Zero and negative ids both become 0, which the copy and paste methods test as "no format"
    // before they use the clipboard.
    const std::int32_t format = GetModelClipboardFormat(MCF_DataModelItem);
    return format > 0 ? static_cast<std::uint32_t>(format) : 0;
}

QString CGeneralPropListCtrl::ValueMimeType()
{
    // The same data type the program's clipboard gives a named format.
    return QStringLiteral("application/x-ravlin5-Q7DataModelItem");
}

bool CGeneralPropListCtrl::IsPasswordRow(const CPropertyItemBase* row) const
{
    // Either sign is enough: a text row in password mode, or a property id that is secret whatever
    // kind of row shows it. A null row gives false, so callers must test for null themselves.
    const auto* text = dynamic_cast<const CTextPropertyItem*>(row);
    return (text != nullptr && text->GetMode() == CTextPropertyItem::kPassword) ||
           (row != nullptr && IsSecretProperty(static_cast<std::int32_t>(row->GetItemData())));
}

// Packs a reference to the value, not the value itself: panel, page, button and property id. The
// receiver reads the model through ReadPayloadValue, so a paste yields what the source holds at
// that moment, even if it changed after the copy. CopyCurrentValue uses the same block.
bool CGeneralPropListCtrl::GetDragData(CPropertyItemBase* item, QString* format, QByteArray* data, int* allowedEffects)
{
    if (item == nullptr || item->GetItemType() != CPropertyItemBase::kPropertyRow || IsPasswordRow(item) ||
        m_panelId <= 0)
        return false;
    CTargID target;
    const std::int32_t propertyId = static_cast<std::int32_t>(item->GetItemData());
    // With several targets, the first in the map's order stands for all of them. A negative button
    // id becomes 0, which means the page itself.
    if (!m_targets.empty()) {
        const Target& first = m_targets.begin()->second;
        const std::int32_t page = TargetPage(first);
        target = CTargID(m_panelId, page, std::max(first.buttonId, 0));
        target.SetLevel(CTargID::kLevelButton);
        target.SetPageID(page, CTargID::KindOfPageId(page));
    } else {
        // Without targets the page shown in the list is the source, with button 0.
        target = CTargID(m_panelId, m_pageId, 0);
        target.SetLevel(IsPopupPageId(m_pageId) ? CTargID::kLevelPopupPage : CTargID::kLevelPage);
        target.SetPageID(m_pageId, CTargID::KindOfPageId(m_pageId));
    }
    // The property id travels in the extra tag, where ReadPayloadValue picks it up.
    target.SetExtraTag(propertyId);
    CDragItemInfo info;
    info.kind = CDragItemInfo::kKindListRows;
    info.targets.push_back(target);
    std::size_t length = 0;
    const std::unique_ptr<std::uint8_t[]> block = info.Pack(&length);
    // The out parameters are written only once packing has succeeded, so a caller that gets false
    // finds them untouched.
    if (!block) return false;
    *format = ValueMimeType();
    *data = QByteArray(reinterpret_cast<const char*>(block.get()), static_cast<int>(length));
    // Only copying is offered, so a drag never removes the value from its source.
    if (allowedEffects != nullptr) *allowedEffects = DROPEFFECT_COPY;
    return true;
}

HRESULT CGeneralPropListCtrl::ReadPayloadValue(const std::string& payload, std::int32_t* propertyId,
                                               VARIANT* value) const
{
    CTargID source;
    return ReadPayloadValue(m_services.docManager, payload, &source, propertyId, value);
}

// Returns E_INVALIDARG for a malformed block, E_ACCESSDENIED for a secret, unknown or unlisted
// property, and E_FAIL without documents, a panel or a value; any other failure is the code
// GetProperty gave. The value is written only with S_OK, but the source and property id are
// already filled in when the read itself fails.
HRESULT CGeneralPropListCtrl::ReadPayloadValue(const CQ7DocManager* documents, const std::string& payload,
                                               CTargID* sourceOut, std::int32_t* propertyId, VARIANT* value)
{
    CDragItemInfo info;
    // The payload may come from any process: only one target of the list
    // kind, of an open panel, naming no secret property, is read.
    if (info.Unpack(payload.data(), payload.size()) != 1 || info.kind != CDragItemInfo::kKindListRows ||
        info.targets.size() != 1)
        return E_INVALIDARG;
    const CTargID& source = info.targets.front();
    const std::int32_t property = source.ExtraTag();
    const PROPERTYDESCRIPTOR* d = nullptr;
    // The property is checked before the documents are asked, so a refused id never causes a read.
    if (IsSecretProperty(property) || FindPropertyDescriptor(property, &d) != S_OK || d == nullptr || d->listed == 0)
        return E_ACCESSDENIED;
    if (documents == nullptr || source.PanelID() <= 0) return E_FAIL;
    if (sourceOut != nullptr) *sourceOut = source;
    *propertyId = property;
    // The item id names the page when it is at least 1; otherwise the page id does. Item id 0 with
    // page id 12 reads page 12, and a button id of -1 is read as 0.
    const std::int32_t page = source.ItemID() >= 1 ? source.ItemID() : source.PageID();
    VARIANT v;
    const HRESULT hr = documents->GetProperty(property, &v, source.PanelID(), page, std::max(source.ButtonID(), 0),
                                              source.StateID(), -1, 0);
    if (hr != S_OK) return hr;
    // An empty value despite S_OK counts as a failure, so callers that see S_OK always have
    // something to set.
    if (v.IsEmpty()) return E_FAIL;
    *value = std::move(v);
    return S_OK;
}

// Reads the value once on entry, so that OnDragOver need not unpack the block on each mouse move.
// From here on, a set m_draggedValue tells the other drag handlers that a property value is being
// dragged; without it they leave the work to the base class.
void CGeneralPropListCtrl::OnDragEnter(const QMimeData* data, std::uint32_t keyState, QString* imageFormat)
{
    CPropertyListCtrl::OnDragEnter(data, keyState, imageFormat);
    m_draggedValue.reset();
    // Values are taken only from drags of this program.
    if (data == nullptr || !DropTarget().IsOwnDrag() || !data->hasFormat(ValueMimeType())) return;
    // The block is binary and may contain zero bytes, so its length is passed on explicitly.
    const QByteArray bytes = data->data(ValueMimeType());
    std::int32_t property = 0;
    VARIANT value;
    if (ReadPayloadValue(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())), &property, &value) ==
        S_OK)
        m_draggedValue = std::make_unique<VARIANT>(std::move(value));
}

int CGeneralPropListCtrl::OnDragOver(CPropertyItemBase* item, const QMimeData* data, std::uint32_t keyState,
                                     const QPoint& point)
{
    if (!m_draggedValue) return CPropertyListCtrl::OnDragOver(item, data, keyState, point);
    // These are the conditions PasteIntoCurrentRow applies too; the conversion test comes last
    // because it needs a row that could take a value at all.
    if (item == nullptr || item->GetItemType() != CPropertyItemBase::kPropertyRow || item->IsReadOnly() ||
        m_allReadOnly || IsPasswordRow(item) || !item->CanConvert(*m_draggedValue))
        return DROPEFFECT_NONE;
    return DROPEFFECT_COPY;
}

void CGeneralPropListCtrl::OnDragLeave()
{
    m_draggedValue.reset();
    CPropertyListCtrl::OnDragLeave();
}

int CGeneralPropListCtrl::OnDropEx(CPropertyItemBase* item, const QMimeData* data, int defaultEffect,
                                   int allowedEffects, const QPoint& point)
{
    if (!m_draggedValue) return CPropertyListCtrl::OnDropEx(item, data, defaultEffect, allowedEffects, point);
    // OnDragOver is asked again for the row actually dropped on. This must happen before the value
    // is moved out below, since without m_draggedValue it would answer for the base class instead.
    const bool takes =
        defaultEffect == DROPEFFECT_COPY && item != nullptr && OnDragOver(item, data, 0, point) == DROPEFFECT_COPY;
    // Moving the value out ends the value drag whether or not the row takes it, and keeps the
    // value alive in a local while SetValue runs.
    const std::unique_ptr<VARIANT> value = std::move(m_draggedValue);
    if (!takes) return DROPEFFECT_NONE;
    // A row that refuses the value reports no effect, so the drag source does not see a copy that
    // never happened.
    return item->SetValue(*value, true, true) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

// ---- Copy and Paste ----

bool CGeneralPropListCtrl::CanCopy() const
{
    // Read-only rows may be copied from; only headings, other non-property rows and password rows
    // are excluded.
    const CPropertyItemBase* row = GetCurrentItem();
    return row != nullptr && row->GetItemType() == CPropertyItemBase::kPropertyRow && !IsPasswordRow(row);
}

bool CGeneralPropListCtrl::CanPaste() const
{
    // Only the presence of the format is tested, not whether the value fits the row, since that
    // would mean reading the source. Paste can therefore be enabled and still end in the
    // incompatible message.
    const CPropertyItemBase* row = GetCurrentItem();
    IClipboard* clipboard = GetClipboard();
    return clipboard != nullptr && ValueFormat() != 0 && clipboard->IsFormatAvailable(ValueFormat()) &&
           row != nullptr && row->GetItemType() == CPropertyItemBase::kPropertyRow && !row->IsReadOnly() &&
           !m_allReadOnly && !IsPasswordRow(row);
}

bool CGeneralPropListCtrl::CopyCurrentValue()
{
    CPropertyItemBase* row = GetCurrentItem();
    IClipboard* clipboard = GetClipboard();
    // CanCopy also guarantees that the row is not null for the calls below.
    if (!CanCopy() || clipboard == nullptr || ValueFormat() == 0) return false;
    QString format;
    QByteArray bytes;
    int effects = 0;
    if (!GetDragData(row, &format, &bytes, &effects)) return false;
    // The row's shown text goes along with the block, which by itself holds only the reference.
    return PutOnClipboard(*clipboard, ValueFormat(), bytes, row->GetValueText());
}

bool CGeneralPropListCtrl::PasteIntoCurrentRow()
{
    CPropertyItemBase* row = GetCurrentItem();
    IClipboard* clipboard = GetClipboard();
    if (row == nullptr || clipboard == nullptr || ValueFormat() == 0) return false;
    // No path returns between Open and Close, and the clipboard is closed before any message box
    // or model change, so it is not held while the user is being asked.
    if (clipboard->Open() != S_OK) return false;
    std::string block;
    const HRESULT read = clipboard->IsFormatAvailable(ValueFormat()) ? clipboard->GetData(ValueFormat(), &block)
                                                                       : S_FALSE;
    clipboard->Close();
    if (read != S_OK) return false;
    std::int32_t property = 0;
    VARIANT value;
    const HRESULT hr = ReadPayloadValue(block, &property, &value);
    // ReadPayloadValue has no S_FALSE of its own, so this can only come from GetProperty. It gets
    // its own message, while other failures end silently.
    if (hr == S_FALSE) {
        ShowMessage(kClosedSourceText, MB_OK | MB_ICONWARNING);
        return false;
    }
    if (hr != S_OK) return false;
    // CanPaste is not consulted here, so the read-only and password tests are made again along
    // with the conversion.
    if (row->IsReadOnly() || m_allReadOnly || IsPasswordRow(row) || !row->CanConvert(value)) {
        ShowMessage(kIncompatiblePasteText, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return row->SetValue(value, true, true);
}

// ---- Following the commands ----

namespace {

// The hint under which the design views expand an executed arrange request
// of a page or popup page; 0 for any other command.
std::int32_t ArrangeHint(const CQ8Command& command)
{
    // The same action on any other type of command, such as a button's, gives 0 and is not
    // expanded.
    if (command.Type() != CT_Page && command.Type() != CT_PopupPage) return 0;
    switch (command.Action()) {
    case CA_Align:
    case CA_Spacing: return VC_HINT_MOVE_ITEMS;
    case CA_Order: return VC_HINT_ORDER_ITEMS;
    case CA_Size: return VC_HINT_RESIZE_ITEMS;
    case CA_PowerAssign: return VC_HINT_POWER_ASSIGN;
    default: return 0;
    }
}

}  // namespace

// Brings the rows up to date after a command: first the two choice lists, then the expansion of
// arrange requests, then the rows named by the command, its sub-commands and the expansion.
// Dependent rows follow last, when all the new values are in place.
void CGeneralPropListCtrl::OnHintObject(CViewControllerObservable*, std::int32_t, const CQ8Command* command,
                                        std::int32_t, std::int32_t)
{
    if (command == nullptr) return;
    // A changed sub-page set: the "Sub-Page Set" row lists the sets anew.
    if (command->Type() == CT_SubPageSet && command->PanelID() == m_panelId) {
        if (auto* sets = dynamic_cast<Ravlin5::CSubPageSetPropertyItem*>(FindRow(kPropButtonSubPageSet))) {
            // The value is saved before the rebuild and put back after it, so that renewing the
            // choices keeps the selection. A list without this row skips the step, as the cast
            // then gives null.
            VARIANT value = sets->GetValue();
            if (SUCCEEDED(sets->Rebuild(true))) sets->SetValue(value, false, true);
        }
    }
    // A changed drop-target group: the "Drop Group" row lists the groups anew.
    if (command->Type() == CT_DropGroup && command->PanelID() == m_panelId) {
        if (auto* groups = dynamic_cast<Ravlin5::CDropGroupPropertyItem*>(FindRow(kPropButtonDropGroup))) {
            VARIANT value = groups->GetValue();
            // If the row no longer accepts its old value, for instance because that group is gone
            // from the choices, it falls back to an empty string.
            if (SUCCEEDED(groups->Rebuild(true)) && !groups->SetValue(value, false, true)) {
                VARIANT none = VARIANT::Bstr("");
                groups->SetValue(none, false, true);
            }
        }
    }
    // Arrange requests (also those an undo or redo replays inside its
    // command) say their new values through their expansion.
    std::vector<std::unique_ptr<CQ8Command>> expanded;
    const auto expand = [&](const CQ8Command& c) {
        std::int32_t result = 0;
        const std::int32_t arrangeHint = ArrangeHint(c);
        // Only a command that reports success, result 0, is expanded; a failed one changed nothing
        // to show.
        if (arrangeHint != 0 && m_services.expandArrange && c.GetResult(&result) == S_OK && result == 0)
            m_services.expandArrange(arrangeHint, c, &expanded);
    };
    expand(*command);
    command->ForEachSubCommand([&](const CQ8Command& sub) { expand(sub); });
    // The model changed: no tree written before stays shared.
    if (m_services.treeCache != nullptr) m_services.treeCache->Clear();
    // For the list's own command the row already shows the value, so only its queued sub-commands
    // and the arrange expansion are still followed.
    const bool own = command == m_ownCommand;
    // Cached reads of other targets hold for a single hint only. They are dropped before and after
    // it, because the next command may change the model.
    m_readCache.clear();
    {
        CRedrawScope lock(*this);
        // While this is set, updates of dependent rows are gathered in m_deferredUpdates, so a
        // command with many sub-commands updates each such row once instead of after each step.
        m_changesDeferred = true;
        if (!own) RefreshFromCommand(*command, nullptr);
        command->ForEachSubCommand([&](const CQ8Command& sub) {
            if (!own || sub.IsQueued()) RefreshFromCommand(sub, command);
        });
        for (const auto& set : expanded)
            if (set) RefreshFromCommand(*set, command);
        m_changesDeferred = false;
    }
    m_readCache.clear();
    // The set is taken into a local first, since the updates below may use the member again. The
    // clear is needed because a moved-from set is not guaranteed to be empty.
    const std::set<CPropertyItemBase*> deferred = std::move(m_deferredUpdates);
    m_deferredUpdates.clear();
    for (CPropertyItemBase* row : deferred) {
        // Only rows that are still rows of the list.
        const bool present = std::any_of(m_rows.begin(), m_rows.end(), [&](const auto& r) { return r.second == row; });
        // The check is made for each row in turn, as an earlier update may have removed a later
        // one; until then the pointer is only compared, never followed.
        if (present) UpdateDependentRows(row, row->GetValue());
    }
}

// Shows the command's value, or an empty (mixed) one if another target differs. With buttons 1, 2
// and 3 at 10, setting button 2 to 12 reads button 1, finds 10 and shows mixed; once all three
// hold 12, the row shows 12.
void CGeneralPropListCtrl::RefreshRowValue(CPropertyItemBase* row, std::int32_t propertyId, const CQ8Command& command,
                                           VARIANT value)
{
    const std::int32_t page = command.PageID() != 0 ? command.PageID() : command.PopupPageID();
    // With a single target, or when the row already shows the value, the other targets are not
    // read at all.
    if (m_targets.size() >= 2 && !(value == row->GetValue()) && m_services.docManager != nullptr) {
        for (const auto& [key, t] : m_targets) {
            const std::int32_t targetPage = TargetPage(t);
            const std::int32_t button = std::max(t.buttonId, 0);
            // The command's own target is skipped, as its new value is the one being compared.
            if (targetPage == page && button == std::max(command.ButtonID(), 0)) continue;
            // A property of the other kind of target is read by its related id.
            std::int32_t id = propertyId;
            const bool buttonProperty = id >= kPropButtonId && id <= kPropButtonDynamicDataMapping;
            const bool pageProperty = id >= kPropPageId && id <= kLastPagePropertyOfTarget;
            // A button target needs a button property and a page target a page property. Without a
            // related id the original id is kept.
            if ((button > 0 && !buttonProperty) || (button == 0 && !pageProperty)) {
                const PROPERTYDESCRIPTOR* d = nullptr;
                if (FindPropertyDescriptor(id, &d) == S_OK && d != nullptr && d->relatedId != 0) id = d->relatedId;
            }
            const auto readKey = std::make_tuple(targetPage, button, id);
            // If 20 sub-commands set the same property on 20 buttons, each button is read at most
            // once for it, rather than by up to 19 of them.
            auto cached = m_readCache.find(readKey);
            if (cached == m_readCache.end()) {
                VARIANT other;
                ++m_otherTargetReads;
                if (m_services.docManager->GetProperty(id, &other, m_panelId, targetPage, button, 0, -1, 0) != S_OK)
                    other = VARIANT::Error(E_FAIL);
                cached = m_readCache.emplace(readKey, std::move(other)).first;
            }
            // Failed reads are cached as errors, so they are not repeated, and they are left out
            // of the comparison: an unreadable target does not make the row mixed.
            if (cached->second.vt() == VT_ERROR) continue;
            if (!(cached->second == value)) {
                value = VARIANT();
                break;
            }
        }
    }
    row->SetValue(value, false, true);
}

bool CGeneralPropListCtrl::IsShownTarget(const CQ8Command& command) const
{
    // The popup page id counts only when the page id is 0: ids 0 and 501 give page 501.
    const std::int32_t page = command.PageID() != 0 ? command.PageID() : command.PopupPageID();
    return IsTarget(command.PanelID(), page, command.ButtonID());
}

// Feeds the current value of each port and code row back through UpdateDependentRows, as if it had
// just changed, without altering the value itself.
void CGeneralPropListCtrl::ReplayPortsAndCodes()
{
    for (const std::int32_t id : {kPropButtonChannelPort, kPropButtonChannelCode, kPropButtonAddressPort,
                                  kPropButtonAddressCode, kPropButtonLevelPort, kPropButtonLevelCode,
                                  kPropButtonChannelPort, kPropPageChannelPort, kPropPageChannelCode,
                                  kPropPageAddressPort, kPropPageAddressCode})
        for (const std::uint32_t key : {static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(id) | kTwinKeyBit}) {
            // Each id is looked up twice, plain and with the twin bit, so a second row of the same
            // property is updated too. The key is built unsigned so that a high bit is not
            // sign-extended in the 64-bit key.
            const auto row = m_rows.find(static_cast<std::int64_t>(key));
            if (row != m_rows.end()) UpdateDependentRows(row->second, row->second->GetValue());
        }
}

HRESULT CGeneralPropListCtrl::RefreshFromCommand(const CQ8Command& command, const CQ8Command* parent)
{
    (void)parent;
    // Starts as a failure, so only a result actually reported as 0 passes. Commands for other
    // panels are ignored as well.
    std::int32_t result = 1;
    if (command.GetResult(&result) != S_OK || result != 0 || command.PanelID() != m_panelId || m_panelId <= 0)
        return S_FALSE;
    const std::int32_t type = command.Type();
    const std::int32_t action = command.Action();
    const std::int32_t page = command.PageID() != 0 ? command.PageID() : command.PopupPageID();
    const CQ7DataModelItem* item = command.DataItem();
    const std::int32_t propertyId = item != nullptr ? item->PropertyId() : 0;
    const VARIANT value = item != nullptr ? item->Value() : VARIANT();

    // The type range relies on the order of the command types between page and button. When no row
    // is found, control falls through, so a port or code still reaches the replay near the end.
    if (action == CA_SetValue && type >= CT_Page && type <= CT_Button && IsShownTarget(command)) {
        if (propertyId == kPropButtonOverrideGlobalSettings) {
            PostRebuild();
            return S_OK;
        }
        // The row may belong to the related property, so the refresh below uses the row's own id
        // instead of the command's.
        if (CPropertyItemBase* row = FindRowOrRelated(propertyId)) {
            // An open edit in this row is ended first, so that the new value does not go in
            // underneath a live editor.
            if (row == GetCurrentItem()) EndItemEdit(row, false);
            RefreshRowValue(row, static_cast<std::int32_t>(row->GetItemData()), command, value);
            if (IsPortOrCode(propertyId)) UpdateDependentRows(row, row->GetValue());
            RedrawPropertyItem(row);
            return S_OK;
        }
    }
    if (action == kActionRebuildAll ||
        (action == kActionRebuildPage && (type == CT_Page || type == CT_PopupPage) && page == m_pageId &&
         !m_targets.empty())) {
        PostRebuild();
        return S_OK;
    }
    // The page is not compared here: an arrange command on any page of this panel posts a rebuild.
    if (action >= kFirstArrangeAction && action <= kLastArrangeAction && (type == CT_Page || type == CT_PopupPage)) {
        // Resized, moved, aligned or power-assigned items: their rows are read
        // again with the list.
        PostRebuild();
        return S_OK;
    }
    if (action == CA_Close && type == CT_Panel) {
        EndEdit(false);
        return S_OK;
    }
    if (action == CA_Paste && type >= CT_Page && type <= CT_Button) {
        ReplayPortsAndCodes();
        return S_OK;
    }
    if (action == CA_SetValue && type == CT_Panel) {
        if (propertyId == kPropPanelSetupPort) {
            // The new port must be stored before the replay, so that the dependent rows are worked
            // out with it.
            m_setupPort = value;
            ReplayPortsAndCodes();
        }
        if (propertyId == kPropPanelLockEdits) PostRebuild();
        return S_OK;
    }
    // Reached by ports and codes set on a target that is not shown, or that has no row here; the
    // shown rows may still depend on them.
    if (action == CA_SetValue && IsPortOrCode(propertyId)) {
        ReplayPortsAndCodes();
        return S_OK;
    }
    return S_FALSE;
}
