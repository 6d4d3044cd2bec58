/*
 * Supplies the steps that arrange operations have in common. A CArrangeItems object is the frame
 * of one call: while it lives, the holder works under the request's command, and packed ids are
 * resolved against the holder and its panel. ArrangeLists converts between the command's typed
 * arrays and plain integer vectors. ArrangeUndo copies the request twice and hangs the pair on it
 * as a memento, which has to happen after the request's lists have their final content.
 */
#include "model/arrange/CArrangeItems.h"

#include "model/button/CQ7Button.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ7PopupPage.h"
#include "model/panel/IQ7PagePanel.h"

#include <algorithm>
#include <new>

// SetCommand returns the command it replaces, which is kept for the destructor. The holder is held
// by reference and must outlive this object.
CArrangeItems::CArrangeItems(CQ7Page& holder, CQ8Command* command)
    : m_holder(holder), m_command(command), m_previous(holder.SetCommand(command))
{
}

CArrangeItems::~CArrangeItems() { m_holder.SetCommand(m_previous); }

bool CArrangeItems::HasButtonTable() const { return m_holder.ButtonSlotCapacity() > 0; }

CQ7DMBase* CArrangeItems::Find(std::int32_t popupId, std::int32_t buttonId) const
{
    CQ7Button* button = nullptr;
    // Without a popup id the search stays in the holder and needs no panel.
    if (popupId <= 0) return m_holder.GetButton(buttonId, &button) == S_OK ? button : nullptr;
    CQ7Panel* panel = m_holder.Panel() ? m_holder.Panel()->PanelObject() : nullptr;
    CQ7PopupPage* popup = nullptr;
    if (!panel || panel->GetPopupPage(popupId, &popup) != S_OK || !popup) return nullptr;
    // A popup id without a button id names the popup page itself.
    if (buttonId <= 0) return popup;
    return popup->GetButton(buttonId, &button) == S_OK ? button : nullptr;
}

CArrangeItem CArrangeItems::Resolve(std::int32_t packed) const
{
    CArrangeItem item;
    item.packed = packed;
    // For example 0x01F60003 splits into popup page 502 and button 3, while 0x00000003 is button 3
    // of the holder itself.
    const std::int32_t popupId = static_cast<std::int32_t>((static_cast<std::uint32_t>(packed) >> 16) & 0xFFFF);
    const std::int32_t buttonId = packed & 0xFFFF;
    item.object = Find(popupId, buttonId);
    // The holder's size is set before the object is tested, so an id that names nothing still
    // carries usable bounds.
    item.boundWidth = m_holder.Width();
    item.boundHeight = m_holder.Height();
    if (!item.object) return item;
    if (buttonId > 0) {
        // The cast holds because Find returns nothing but buttons for a button id above 0.
        item.button = static_cast<CQ7Button*>(item.object);
        if (popupId > 0) {
            // A button of a popup page lies inside that popup page.
            if (CQ7DMBase* popup = Find(popupId, 0)) {
                item.boundWidth = popup->Width();
                item.boundHeight = popup->Height();
            }
        }
    } else {
        item.popupPage = static_cast<CQ7PopupPage*>(item.object);
    }
    return item;
}

bool CArrangeItems::ReadMode(std::int32_t* mode) const
{
    const CQ7DataModelItem* item = m_command ? m_command->DataItem() : nullptr;
    // On failure the caller's mode is left untouched.
    if (!item || item->Value().vt() != VT_I4) return false;
    *mode = item->Value().lVal();
    return true;
}

namespace ArrangeLists {

const VARIANT* Second(const CQ8Command& command)
{
    const VARIANT* list = command.SecondValueList();
    return list && !list->IsEmpty() ? list : nullptr;
}

bool Read(const VARIANT* list, VARTYPE elementType, std::vector<std::int32_t>* out)
{
    out->clear();
    // The type must match exactly: a VT_I2 array is refused where VT_I4 is asked for. An empty
    // array passes and gives an empty vector.
    if (!list || list->vt() != (VT_ARRAY | elementType) || !list->parray() || list->parray()->Dims() != 1) return false;
    const SAFEARRAY* array = list->parray();
    const std::size_t count = array->ElementCount();
    out->resize(count);
    std::int32_t* to = out->data();
    const VARIANT* elements = array->Data();
    for (std::size_t i = 0; i < count; ++i) {
        // The usual element is read without the general conversion.
        const VARIANT& element = elements[i];
        std::int64_t v = 0;
        if (element.vt() == VT_I4) {
            v = element.lVal();
        } else if (!element.GetInteger(v)) {
            // The vector was sized in advance, so it is cut back to leave no zeros for elements
            // that were not read.
            out->resize(i);  // the elements read so far
            return false;
        }
        to[i] = static_cast<std::int32_t>(v);
    }
    return true;
}

bool ReadRows(const VARIANT* list, VARTYPE elementType, std::vector<std::int32_t>* row0,
              std::vector<std::int32_t>* row1)
{
    row0->clear();
    row1->clear();
    if (!list || list->vt() != (VT_ARRAY | elementType) || !list->parray() || list->parray()->Dims() != 2)
        return false;
    const SAFEARRAY* array = list->parray();
    // The first bound is the number of rows, the second the number of items.
    if (array->Bounds()[0].cElements != 2) return false;
    // Storage order: the first index varies fastest.
    for (std::size_t i = 0; i + 1 < array->ElementCount(); i += 2) {
        // Each pair in storage is one item: 5, 7, 6, 8 becomes row 0 {5, 6} and row 1 {7, 8}.
        std::int64_t a = 0, b = 0;
        if (!array->At(i).GetInteger(a) || !array->At(i + 1).GetInteger(b)) return false;
        row0->push_back(static_cast<std::int32_t>(a));
        row1->push_back(static_cast<std::int32_t>(b));
    }
    return true;
}

namespace {
VARIANT Element(VARTYPE elementType, std::int32_t v)
{
    // For VT_I2 the value is narrowed to 16 bits, so callers must pass values in that range.
    return elementType == VT_I2 ? VARIANT::I2(static_cast<std::int16_t>(v)) : VARIANT::I4(v);
}
}  // namespace

// The elements are made in place, each once.
VARIANT Make(VARTYPE elementType, const std::vector<std::int32_t>& values)
{
    std::vector<VARIANT> elements;
    elements.reserve(values.size());
    for (const std::int32_t v : values) elements.push_back(Element(elementType, v));
    return VARIANT::Array(SAFEARRAY(elementType, {SAFEARRAYBOUND{static_cast<std::uint32_t>(values.size()), 0}},
                                    std::move(elements)));
}

VARIANT MakeRows(VARTYPE elementType, const std::vector<std::int32_t>& row0, const std::vector<std::int32_t>& row1)
{
    // The longer row is cut: rows of 3 and 2 values give a 2 x 2 list.
    const std::size_t n = std::min(row0.size(), row1.size());
    std::vector<VARIANT> elements;
    elements.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        elements.push_back(Element(elementType, row0[i]));
        elements.push_back(Element(elementType, row1[i]));
    }
    return VARIANT::Array(SAFEARRAY(
        elementType, {SAFEARRAYBOUND{2, 0}, SAFEARRAYBOUND{static_cast<std::uint32_t>(n), 0}}, std::move(elements)));
}

}  // namespace ArrangeLists

namespace ArrangeUndo {

std::unique_ptr<CQ8Command> Copy(const CArrangeItems& frame, const CQ8Command& request, std::int32_t mode,
                                 const std::string& name, const VARIANT* valueList, const VARIANT* secondList)
{
    auto copy = std::unique_ptr<CQ8Command>(new (std::nothrow) CQ8Command());
    if (!copy) return nullptr;
    // The allocation above reports failure by null, but copying the request's contents can throw;
    // both end as a null result, which Record accepts.
    try {
        *copy = request;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // A negative mode keeps the mode of the request.
    if (mode >= 0 && copy->DataItem()) {
        VARIANT v = VARIANT::I4(mode);
        copy->DataItem()->SetValue(&v);
    }
    copy->SetNameIfEmpty(name);
    frame.Holder().CopyCommandTargets(copy.get());
    // Clearing comes after the targets are taken, so that it also covers what they brought along.
    copy->ClearObjectPointers();
    // A null list keeps the one copied from the request. The redo copy of the page aligner relies
    // on this to get the lists just written there.
    if (valueList) copy->SetValueList(*valueList);
    if (secondList) copy->SetSecondValueList(*secondList);
    return copy;
}

void Record(CQ8Command* request, std::unique_ptr<CQ8Command> redo, std::unique_ptr<CQ8Command> undo)
{
    // Nothing is reported to the caller: the arrangement already made stands, only without an undo
    // step.
    if (!request || !redo || !undo) return;
    auto memento = std::unique_ptr<CQXMemento>(new (std::nothrow) CQXMemento());
    if (!memento) return;
    memento->SetRedoCommand(std::move(redo));
    memento->SetUndoCommand(std::move(undo));
    request->SetMemento(std::move(memento));
}

}  // namespace ArrangeUndo
