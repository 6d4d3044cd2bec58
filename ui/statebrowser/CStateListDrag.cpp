// The state list as a drag source of its states and as a drop target of
// states (moved, copied over or inserted as copies) and of state properties
// dragged from the property lists. Only drags of this program are taken,
// and every id they carry is checked against the loaded button first.
#include "ui/statebrowser/CStateListCtrl.h"

#include "model/clipboard/Clipboard.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/TextCodec.h"
#include "ui/navigator/ThumbListTypes.h"
#include "ui/shell/CQtClipboard.h"
#include "ui/statebrowser/CStateThumbnail.h"
#include "ui/statebrowser/StateCommandValues.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <cstdio>

using StateCommandValues::IsMultiState;
using StateCommandValues::Join;
using StateCommandValues::NumberArray;

namespace {

// Both ends belong to the range. OnDragEnter uses it to decide whether a drag is usable, and
// DropStateProperties uses it again to pick the properties to copy.
constexpr std::int32_t kFirstStateProperty = 1026;
constexpr std::int32_t kLastStateProperty = 1065;
// The menu ids run on from here: 0x8000 is 32768, followed by 32769 and 32770. They are stored as
// action data and turned into drop effects by EffectOfMenuItem.
constexpr int kMenuCopyOver = 0x8000;
constexpr int kMenuInsertCopy = 32769;
constexpr int kMenuMove = 32770;
constexpr int kMenuCancel = 2;
constexpr const char* kPropertyDragImageFormat = "PLCDragImage";

// Gives an empty string when the format number is not positive. ReadBlock and GetDragData both
// take an empty type as "not available" and stop.
QString ModelMimeType(std::int32_t kind)
{
    const std::int32_t format = GetModelClipboardFormat(kind);
    return format > 0 ? QString::fromStdString(CQtClipboard::MimeTypeOf(static_cast<std::uint32_t>(format)))
                      : QString();
}

// The block of a format, when it is there and not above the model's limit.
bool ReadBlock(const QMimeData* data, const QString& type, CDragItemInfo* info)
{
    if (data == nullptr || type.isEmpty() || !data->hasFormat(type)) return false;
    const QByteArray block = data->data(type);
    if (block.isEmpty() || static_cast<std::size_t>(block.size()) > kMaxClipboardBlockSize) return false;
    // Unpacks into a local object, so the caller's info keeps its old content when the block turns
    // out to be malformed.
    CDragItemInfo unpacked;
    if (unpacked.Unpack(block.constData(), static_cast<std::size_t>(block.size())) != 1) return false;
    *info = std::move(unpacked);
    return true;
}

// Cancel and any unknown id fall to the default and give no effect, so nothing is dropped.
int EffectOfMenuItem(int item)
{
    switch (item) {
    case kMenuCopyOver: return TLC_DROPEFFECT_COPY;
    case kMenuInsertCopy: return TLC_DROPEFFECT_LINK;
    case kMenuMove: return TLC_DROPEFFECT_MOVE;
    default: return TLC_DROPEFFECT_NONE;
    }
}

}  // namespace

// ---- Source ----

bool CStateListCtrl::CanBeginDrag(const std::vector<CThumbnailBase*>& thumbs)
{
    // Set when the drag takes the whole list, for instance 4 thumbnails of 4. Moving every state
    // within its own list cannot change the order, so OnDragOver and ChooseDropEffect use this
    // flag to withhold the move. The empty check keeps 0 of 0 from counting as a full drag.
    m_dragAll = !thumbs.empty() && static_cast<int>(thumbs.size()) == GetItemCount();
    return true;
}

void CStateListCtrl::OnEndDrag(const std::vector<CThumbnailBase*>&) { m_dragAll = false; }

// Packs one target per dragged thumbnail, in the order given. A single thumbnail that is not a
// state fails the whole request, and the outputs are written only after packing has succeeded.
bool CStateListCtrl::GetDragData(const std::vector<CThumbnailBase*>& thumbs, QString* format, QByteArray* data,
                                 int*)
{
    const QString type = ModelMimeType(MCF_State);
    if (thumbs.empty() || format == nullptr || data == nullptr || type.isEmpty() || m_panelId <= 0) return false;
    CDragItemInfo info;
    for (const CThumbnailBase* t : thumbs) {
        const auto* state = dynamic_cast<const CStateThumbnail*>(t);
        if (state == nullptr) return false;
        info.targets.push_back(StateTarget(state->StateNumber()));
    }
    std::size_t length = 0;
    const std::unique_ptr<std::uint8_t[]> block = info.Pack(&length);
    if (!block) return false;
    *format = type;
    *data = QByteArray(reinterpret_cast<const char*>(block.get()), static_cast<qsizetype>(length));
    return true;
}

// ---- Target ----

void CStateListCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    // Only a drag started in this program has a source here.
    m_dropFromProgram = event->source() != nullptr;
    // The flag above is set before the base class handles the event, because OnDragEnter refuses
    // the drag when it is false.
    CThumbListCtrl::dragEnterEvent(event);
}

// Clears what one drag has left behind. It runs on entering, on leaving and after a drop, so no
// states, properties or key bits carry over into the next drag.
void CStateListCtrl::ForgetDrop()
{
    m_dropStates = false;
    m_dropProperties = false;
    m_droppedStates = CDragItemInfo();
    m_droppedProperties = CDragItemInfo();
    m_dropKeys = 0;
}

// State numbers are 1-based, so with 5 thumbnails 1 to 5 pass, and 0 and 6 fail. The loaded page
// id may match either the page id or the item id of the target.
bool CStateListCtrl::IsLoadedState(const CTargID& target) const
{
    return target.PanelID() == m_panelId && target.ButtonID() == m_buttonId && target.StateID() >= 1 &&
           target.StateID() <= GetItemCount() && (target.PageID() == m_pageId || target.ItemID() == m_pageId);
}

void CStateListCtrl::OnDragEnter(const QMimeData* data, std::uint32_t keyState, QString* imageFormat)
{
    ForgetDrop();
    if (!m_dropFromProgram || m_panelId <= 0) return;
    // Keeps the buttons held on entry. OnDragOver later carries the right button bit forward from
    // this value.
    m_dropKeys = keyState;
    CDragItemInfo info;
    // States: of the loaded button only, each once.
    if (ReadBlock(data, ModelMimeType(MCF_State), &info) && !info.targets.empty()) {
        std::vector<std::int32_t> seen;
        bool sound = true;
        for (const CTargID& t : info.targets) {
            // One foreign, out-of-range or repeated state spoils the whole set: a drag of states
            // 2, 3, 2 is refused rather than reduced to 2 and 3.
            if (!IsLoadedState(t) || std::find(seen.begin(), seen.end(), t.StateID()) != seen.end()) sound = false;
            seen.push_back(t.StateID());
        }
        if (sound) {
            m_droppedStates = info;
            m_dropStates = true;
        }
    }
    // State properties: used when one names a state and a state property.
    if (ReadBlock(data, ModelMimeType(MCF_DataModelItem), &info)) {
        if (imageFormat != nullptr) *imageFormat = QString::fromLatin1(kPropertyDragImageFormat);
        // One usable entry is enough to accept the block. The others stay in the list, and
        // DropStateProperties skips them by the same test.
        const bool usable = std::any_of(info.targets.begin(), info.targets.end(), [](const CTargID& t) {
            return t.StateID() > 0 && t.ExtraTag() >= kFirstStateProperty && t.ExtraTag() <= kLastStateProperty;
        });
        if (usable) {
            m_droppedProperties = info;
            m_dropProperties = true;
        }
    }
}

int CStateListCtrl::OnDragOver(CThumbnailBase* thumb, const QMimeData*, std::uint32_t keyState, int x, int y)
{
    if (m_readOnly) return TLC_DROPEFFECT_NONE;
    // Other key bits follow the current event, but the right button bit sticks once seen. OnDropEx
    // receives no key state, so DropStates relies on this value to know that the drag was made
    // with the right button.
    m_dropKeys = keyState | (m_dropKeys & TLC_MK_RBUTTON);
    // Properties need a state to land on, so the gaps between thumbnails refuse them.
    if (m_dropProperties) return thumb != nullptr ? TLC_DROPEFFECT_COPY : TLC_DROPEFFECT_NONE;
    if (!m_dropStates) return TLC_DROPEFFECT_NONE;
    if (thumb != nullptr) return TLC_DROPEFFECT_COPY;
    const int mode = GetViewMode();
    // Limits the search for a neighbour by view mode: sideways in modes 0 and 3, up and down in
    // modes 1 and 2, and in all four directions otherwise.
    const int directions = mode == 0 || mode == 3   ? TLC_LEFT | TLC_RIGHT
                           : mode == 1 || mode == 2 ? TLC_UP | TLC_DOWN
                                                    : TLC_LEFT | TLC_UP | TLC_RIGHT | TLC_DOWN;
    if (FindNearestThumbnail(x, y, directions) == nullptr) return TLC_DROPEFFECT_NONE;
    // Between thumbnails the normal offer is a move. When all states are dragged a move is
    // pointless, so only a right button drag is accepted there, offered as an inserted copy.
    if (!m_dragAll) return TLC_DROPEFFECT_MOVE;
    return (keyState & TLC_MK_RBUTTON) != 0 ? TLC_DROPEFFECT_LINK : TLC_DROPEFFECT_NONE;
}

void CStateListCtrl::OnDragLeave() { ForgetDrop(); }

int CStateListCtrl::OnDropEx(CThumbnailBase* thumb, const QMimeData*, int defaultEffect, int allowedEffects, int x,
                             int y)
{
    int effect = TLC_DROPEFFECT_NONE;
    // The read-only state is tested again here and does not rest on the effect that OnDragOver
    // returned earlier.
    if (!m_readOnly && m_dropProperties && !m_dropStates) {
        // A drop that is not on a state thumbnail leaves the effect at none. The properties go to
        // this one state, whatever is selected in the list.
        if (auto* state = dynamic_cast<CStateThumbnail*>(thumb))
            if (DropStateProperties(m_droppedProperties, {state->StateNumber()}) == S_OK) effect = TLC_DROPEFFECT_COPY;
    } else if (!m_readOnly && m_dropStates) {
        effect = DropStates(thumb, defaultEffect, allowedEffects, x, y);
    }
    // Must come after the drop work, since DropStates still reads the dragged states and the
    // remembered keys.
    ForgetDrop();
    return effect;
}

// Shows the popup for a right button drop and returns the chosen effect. Picking Cancel and
// closing the menu without a choice both give no effect.
int CStateListCtrl::ChooseDropEffect(bool overThumb, bool before, const std::string& caption, int proposed,
                                     int allowed)
{
    QMenu menu(this);
    const auto add = [&](int item, const std::string& text, int itemEffect, bool greyed) {
        // An effect the drag source does not allow gets no entry at all, whereas a move of all
        // states is shown greyed.
        if ((allowed & itemEffect) == 0) return;
        QAction* action = menu.addAction(QString::fromStdString(TextCodec::Cp1252ToUtf8(text)));
        action->setData(item);
        action->setEnabled(!greyed);
        if (itemEffect == proposed) menu.setDefaultAction(action);
    };
    // snprintf cuts a long caption so that the text fits the buffer with its terminator; the menu
    // entry is then shortened, not overrun.
    char text[320];
    if (overThumb) {
        std::snprintf(text, sizeof text, "Copy over %s", caption.c_str());
        add(kMenuCopyOver, text, TLC_DROPEFFECT_COPY, false);
        std::snprintf(text, sizeof text, "Insert copy before %s", caption.c_str());
        add(kMenuInsertCopy, text, TLC_DROPEFFECT_LINK, false);
        std::snprintf(text, sizeof text, "Move before %s", caption.c_str());
        add(kMenuMove, text, TLC_DROPEFFECT_MOVE, m_dragAll);
    } else {
        const char* where = before ? "before" : "after";
        std::snprintf(text, sizeof text, "Insert copy %s %s", where, caption.c_str());
        add(kMenuInsertCopy, text, TLC_DROPEFFECT_LINK, false);
        std::snprintf(text, sizeof text, "Move %s %s", where, caption.c_str());
        add(kMenuMove, text, TLC_DROPEFFECT_MOVE, m_dragAll);
    }
    menu.addSeparator();
    menu.addAction(QStringLiteral("Cancel"))->setData(kMenuCancel);
    // The menu lives on this stack frame, so the member may point to it only while exec runs and
    // is reset straight afterwards.
    m_dropMenu = &menu;
    QAction* chosen = menu.exec(QCursor::pos());
    m_dropMenu = nullptr;
    return chosen != nullptr ? EffectOfMenuItem(chosen->data().toInt()) : TLC_DROPEFFECT_NONE;
}

// Turns the drop point into a target state and hands the dragged numbers to the replace, insert or
// move method. The effect is returned only when that method gives S_OK, so a refused or failed
// command reports none.
int CStateListCtrl::DropStates(CThumbnailBase* thumb, int proposed, int allowed, int x, int y)
{
    const int count = GetItemCount();
    bool before = true;
    CThumbnailBase* place = thumb;
    if (place == nullptr) {
        int side = 0;
        place = FindNearestThumbnail(x, y, TLC_LEFT | TLC_UP | TLC_RIGHT | TLC_DOWN, &side);
        if (place == nullptr) return TLC_DROPEFFECT_NONE;
        if ((side & (TLC_RIGHT | TLC_DOWN)) != 0) {
            // Right of it or below it: before the next one, or after the last.
            int index = 0;
            while (index < count && GetThumbnail(index) != place) ++index;
            // GetThumbnail counts from 0. In a list of 5, a drop right of state 2 has index 1 and
            // becomes "before state 3". Right of state 5 there is no next thumbnail, so the place
            // stays state 5 and before turns false.
            if (CThumbnailBase* next = GetThumbnail(index + 1))
                place = next;
            else
                before = false;
        }
    }
    const auto* placeState = dynamic_cast<const CStateThumbnail*>(place);
    if (placeState == nullptr) return TLC_DROPEFFECT_NONE;
    int effect = proposed;
    // The menu appears only for a multi-state button and a right button drag; otherwise the
    // proposed effect is used as it is.
    if (IsMultiState(m_buttonType) && (m_dropKeys & TLC_MK_RBUTTON) != 0)
        effect = ChooseDropEffect(thumb != nullptr, before, placeState->GetCaption(), proposed, allowed);
    // The state the drop goes to: the one under the point, the nearest when
    // the drop goes before it, else the end of the list.
    const std::int32_t target = thumb != nullptr || before ? placeState->StateNumber() : 0;
    std::vector<std::int32_t> dragged;
    for (const CTargID& t : m_droppedStates.targets) dragged.push_back(t.StateID());
    HRESULT hr = S_FALSE;
    // Target 0 stands for the end of the list, and each effect treats it differently: a copy has
    // nothing to overwrite and is refused, an insert passes the 0 on, and a move uses count + 1.
    switch (effect) {
    case TLC_DROPEFFECT_COPY: hr = target > 0 ? ReplaceFromDrop(target, dragged) : S_FALSE; break;
    case TLC_DROPEFFECT_LINK: hr = InsertCopiesFromDrop(target, dragged); break;
    case TLC_DROPEFFECT_MOVE: hr = MoveFromDrop(target > 0 ? target : count + 1, dragged); break;
    default: return TLC_DROPEFFECT_NONE;
    }
    return hr == S_OK ? effect : TLC_DROPEFFECT_NONE;
}

// Overwrites a run of states starting at the target. With 5 states, target 4 and three dragged,
// the count is min(3, 2) = 2: the first two dragged states replace 4 and 5, and the third is
// ignored.
HRESULT CStateListCtrl::ReplaceFromDrop(std::int32_t target, const std::vector<std::int32_t>& dragged)
{
    CQ7DocManager* dm = m_services.docManager;
    if (dm == nullptr || dragged.empty()) return S_FALSE;
    // As many states from the target on as were dragged, at most to the last.
    const std::int32_t count =
        std::min<std::int32_t>(static_cast<std::int32_t>(dragged.size()), GetItemCount() - target + 1);
    if (count < 1) return S_FALSE;
    const std::vector<std::int32_t> sources(dragged.begin(), dragged.begin() + count);
    // The sources are captured as text before the command is built, so a source that is also a
    // target is read before it is overwritten.
    std::string text;
    if (dm->GetStatesClipboardText(m_panelId, m_pageId, m_buttonId, NumberArray(sources), &text) != S_OK)
        return E_FAIL;
    std::vector<std::int32_t> targets;
    for (std::int32_t i = 0; i < count; ++i) targets.push_back(target + i);
    auto command = std::make_unique<CQ8Command>(CA_Replace, CT_State, VARIANT::I4(kPropStateNumber),
                                                count == 1 ? VARIANT::I4(target) : NumberArray(targets), m_panelId,
                                                m_pageId, m_buttonId, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    command->SetText(VARIANT::Bstr(text));
    return RunCommand(std::move(command));
}

HRESULT CStateListCtrl::InsertCopiesFromDrop(std::int32_t target, const std::vector<std::int32_t>& dragged)
{
    CQ7DocManager* dm = m_services.docManager;
    // The list may not grow beyond 256 states: 250 plus 6 dragged is accepted, 250 plus 7 is
    // refused without a command.
    if (dm == nullptr || dragged.empty() || GetItemCount() + static_cast<int>(dragged.size()) > 256) return S_FALSE;
    std::string text;
    if (dm->GetStatesClipboardText(m_panelId, m_pageId, m_buttonId, NumberArray(dragged), &text) != S_OK)
        return E_FAIL;
    auto command = std::make_unique<CQ8Command>(CA_Insert, CT_State, VARIANT::I4(kPropStateNumber),
                                                VARIANT::I4(target), m_panelId, m_pageId, m_buttonId, 0, 0, 0, 0, 0,
                                                0, 0, 0, 0);
    command->SetText(VARIANT::Bstr(text));
    return RunCommand(std::move(command));
}

// Takes a target from 1 to count + 1. Dragging states 1 and 2 before state 4 gives below = 2 and
// insertion = 2, so they go to 2 and 3, and the old state 3 becomes the first.
HRESULT CStateListCtrl::MoveFromDrop(std::int32_t target, const std::vector<std::int32_t>& dragged)
{
    if (dragged.empty()) return S_FALSE;
    // The dragged states land as one run where the target was, counted
    // without the dragged states below it.
    const auto below = static_cast<std::int32_t>(
        std::count_if(dragged.begin(), dragged.end(), [target](std::int32_t s) { return s < target; }));
    const std::int32_t insertion = target - below;
    std::vector<std::int32_t> destinations;
    for (std::size_t i = 0; i < dragged.size(); ++i) destinations.push_back(insertion + static_cast<std::int32_t>(i));
    // Dropping states 2 and 3 before state 4 gives destinations 2 and 3 again, so no command is
    // run. Order counts in this comparison: 3, 2 dragged to the same place is a real change.
    if (destinations == dragged) return S_FALSE;  // nothing moves
    auto command = std::make_unique<CQ8Command>(CA_Move, CT_State, VARIANT::I4(kPropStateNumber),
                                                NumberArray(dragged), m_panelId, m_pageId, m_buttonId, 0, 0, 0, 0, 0,
                                                0, 0, 0, 0);
    command->SetValueList(NumberArray(destinations));
    return RunCommand(std::move(command));
}

// ---- State properties ----

HRESULT CStateListCtrl::AppendBitmapEntryCopy(const CTargID& source, std::int32_t targetState,
                                              std::unique_ptr<CQ8Command>& root) const
{
    CQ7DocManager* dm = m_services.docManager;
    VARIANT countValue;
    std::int64_t count = 0;
    if (dm == nullptr ||
        dm->GetProperty(kPropStateBitmapEntryCount, &countValue, source.PanelID(), source.PageID(), source.ButtonID(),
                        source.StateID(), -1, 0) != S_OK ||
        !countValue.GetInteger(count))
        return E_FAIL;
    // Goes first in the sequence, so the old entries are destroyed before new ones are created. A
    // source without entries adds just this command and thereby empties the target.
    auto clear = std::make_unique<CQ8Command>(CA_Destroy, CT_BitmapEntry, VARIANT::I4(0), VARIANT(), m_panelId,
                                              m_pageId, m_buttonId, targetState, 0, 0, 0, 0, 0, 0, 0, 0);
    clear->SetNameIfEmpty("Bitmap Entries Change");
    // Commands gather here and join the root only after every read has succeeded, so a failure
    // leaves the root as it was. Two source entries give 1 + 2 * 4 = 9 commands.
    std::vector<std::unique_ptr<CQ8Command>> commands;
    commands.push_back(std::move(clear));
    // Entry numbers start at 1, and the reported count is held to 0 to 256 before it is narrowed.
    for (std::int32_t i = 1; i <= static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, 256)); ++i) {
        VARIANT bitmap;
        if (dm->GetProperty(kPropBitmapBitmap, &bitmap, source.PanelID(), source.PageID(), source.ButtonID(),
                            source.StateID(), -1, i) != S_OK)
            return E_FAIL;
        commands.push_back(std::make_unique<CQ8Command>(CA_Create, CT_BitmapEntry, VARIANT::I4(kPropBitmapBitmap),
                                                        bitmap, m_panelId, m_pageId, m_buttonId, targetState, 0, 0, 0,
                                                        0, 0, 0, 0, 0));
        for (std::int32_t property : {kPropBitmapJustification, kPropBitmapXOffset, kPropBitmapYOffset}) {
            VARIANT value;
            if (dm->GetProperty(property, &value, source.PanelID(), source.PageID(), source.ButtonID(),
                                source.StateID(), -1, i) != S_OK)
                return E_FAIL;
            // The entry number i is passed here but not to the create above: the new entry has to
            // exist before its properties are set.
            commands.push_back(std::make_unique<CQ8Command>(CA_SetValue, CT_BitmapEntry, VARIANT::I4(property), value,
                                                            m_panelId, m_pageId, m_buttonId, targetState, 0, 0, 0, 0,
                                                            i, 0, 0, 0));
        }
    }
    for (auto& c : commands) Join(root, std::move(c));
    return S_OK;
}

// Builds one joined command for every pair of target state and usable property, so two states and
// three plain properties give six value commands run together. Reads use the ids carried by the
// source, writes use the button loaded in this list.
HRESULT CStateListCtrl::DropStateProperties(const CDragItemInfo& info, const std::vector<std::int32_t>& states)
{
    CQ7DocManager* dm = m_services.docManager;
    if (dm == nullptr || states.empty()) return S_FALSE;
    std::unique_ptr<CQ8Command> root;
    for (const std::int32_t state : states) {
        // A state outside the list ends the call before RunCommand, even if commands for earlier
        // states have already been joined.
        if (state < 1 || state > GetItemCount()) return E_INVALIDARG;
        for (const CTargID& source : info.targets) {
            const std::int32_t property = source.ExtraTag();
            if (source.StateID() <= 0 || property < kFirstStateProperty || property > kLastStateProperty) continue;
            // Bitmaps are a list of entries rather than a single value, so they need their own
            // sequence of commands.
            if (property == kPropStateBitmaps) {
                // A failed read of the source ends the whole drop: nothing runs.
                if (AppendBitmapEntryCopy(source, state, root) != S_OK) return E_FAIL;
                continue;
            }
            VARIANT value;
            if (dm->GetProperty(property, &value, source.PanelID(), source.PageID(), source.ButtonID(),
                                source.StateID(), -1, 0) != S_OK)
                return E_FAIL;
            Join(root, std::make_unique<CQ8Command>(CA_SetValue, CT_State, VARIANT::I4(property), value, m_panelId,
                                                    m_pageId, m_buttonId, state, 0, 0, 0, 0, 0, 0, 0, 0));
        }
    }
    // The root is still null when no source passed the filter; there is then nothing to run.
    if (!root) return S_FALSE;
    return RunCommand(std::move(root));
}

HRESULT CStateListCtrl::PasteStateProperties()
{
    const std::int32_t format = GetModelClipboardFormat(MCF_DataModelItem);
    if (format <= 0 || OpenClipboard() != S_OK) return E_FAIL;
    std::string block;
    const HRESULT read = GetClipboardData(static_cast<std::uint32_t>(format), &block);
    // Closed before the results are examined, so that a failed read cannot leave the clipboard
    // open.
    CloseClipboard();
    CDragItemInfo info;
    if (read != S_OK || block.empty() || info.Unpack(block.data(), block.size()) != 1) return E_FAIL;
    // The paste goes to all selected states. With an empty selection DropStateProperties returns
    // S_FALSE.
    return DropStateProperties(info, SelectedStates());
}
