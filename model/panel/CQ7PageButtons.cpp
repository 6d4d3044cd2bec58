// The page's button collection: the slot table indexed by button id, id
// assignment, lookups by id, position and z-order, the z-order layers and
// the panel-type checks of a new button.
#include "model/command/Q8Command.h"
#include "model/button/CQ7Button.h"
#include "model/button/IQ7ButtonPanel.h"
#include "model/panel/CQ7Page.h"
#include "model/resources/CQ7PPF.h"
#include "platform/Trace.h"
#include "model/core/PropertyIds.h"

#include <algorithm>
#include <new>
#include <tuple>
#include <unordered_set>

namespace {

constexpr HRESULT kPageFull = MakeHResult(0xF0000814u);
constexpr HRESULT kNoComputerControl = MakeHResult(0xF000084Au);
constexpr HRESULT kNoScriblet = MakeHResult(0xF000084Bu);
constexpr HRESULT kNoTextEntry = MakeHResult(0xF000084Cu);

constexpr std::int32_t kTypeTextArea = 5;
constexpr std::int32_t kTypeVirtualPC = 6;
constexpr std::int32_t kTypeAnnotation = 7;

bool InUpperLayer(std::int32_t zOrder) { return (zOrder & CQ7Page::kUpperLayerBase) != 0; }

std::int32_t LayerOf(const CQ7Button& button) { return button.TestFlagBit(CQ7Button::kAbovePopups) ? -1 : 0; }

}  // namespace

std::int32_t CQ7Page::LowestFreeSlot() const
{
    for (std::size_t i = 1; i < m_buttons.size(); ++i)
        if (!m_buttons[i]) return static_cast<std::int32_t>(i);
    return static_cast<std::int32_t>(m_buttons.size());
}

HRESULT CQ7Page::CheckButtonType(const CQ7Button& button) const
{
    if (!m_buttonPanel) return S_OK;
    // Only three types depend on the panel: the others are not looked up.
    const std::int32_t type = button.GetTypeValue();
    if (type != kTypeVirtualPC && type != kTypeAnnotation && type != kTypeTextArea) return S_OK;
    VARIANT typeName;
    m_buttonPanel->GetPanelType(&typeName);
    CQ7PPF record;
    if (m_buttonPanel->FindPanelType(typeName.vt() == VT_BSTR ? typeName.bstrVal() : std::string(), &record) != S_OK)
        return S_OK;  // an unknown panel type checks nothing
    switch (type) {
    case kTypeVirtualPC: return record.HasComputerControl() == VARIANT_TRUE ? S_OK : kNoComputerControl;
    case kTypeAnnotation: return record.HasScriblet() == VARIANT_TRUE ? S_OK : kNoScriblet;
    case kTypeTextArea: return record.HasTextEntryButtons() == VARIANT_TRUE ? S_OK : kNoTextEntry;
    default: return S_OK;
    }
}

HRESULT CQ7Page::AddButton(std::unique_ptr<CQ7Button>* button, std::int32_t requestedId, std::int32_t kind,
                           CQ7Button** added)
{
    if (added) *added = nullptr;
    if (!button || !*button) {
        if (button) button->reset();
        return E_INVALIDARG;
    }
    // The caller never owns the button after a refusal.
    auto refuse = [button](HRESULT hr) {
        button->reset();
        return hr;
    };
    if (m_buttonCount >= kMaxButtons) return refuse(kPageFull);
    HRESULT hr = CheckButtonType(**button);
    if (hr != S_OK) return refuse(hr);
    hr = AssignButtonID(button->get(), requestedId);
    if (hr != S_OK) return refuse(hr);

    CQ7Button* raw = button->get();
    const std::int32_t id = raw->ID();
    // The id names a slot of the table: AssignButtonID gives no other.
    if (id <= 0 || id > m_slotCapacity || static_cast<std::size_t>(id) >= m_buttons.size() || Slot(id))
        return refuse(S_FALSE);
    raw->SetHolder(this);
    // Buttons of popup pages are never drawn above popups.
    if (GetHolderKind() == Q7HolderKind::PopupPage) raw->SetAbovePopupsFlag(VARIANT_FALSE);
    const std::int32_t top = TopZOrderOf(LayerOf(*raw));
    ++m_buttonCount;
    m_buttons[static_cast<std::size_t>(id)] = std::move(*button);
    if (kind == kAddCreate || kind == kAddPaste) raw->SetProperty(kPropButtonZOrder, VARIANT::I4(top));
    // Only the new button can clash with an earlier one: the buttons held
    // before were repaired when they came.
    FixDuplicateZOrderOf(raw);
    if (added) *added = raw;
    return S_OK;
}

HRESULT CQ7Page::AssignButtonID(CQ7Button* button, std::int32_t requestedId)
{
    if (!button) return E_INVALIDARG;
    if (requestedId > kMaxButtons) {
        // The table never holds more than 500 slots: such an id comes from a
        // damaged member and names no slot.
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Button ID out of range ->%d<-", requestedId);
        return S_FALSE;
    }
    if (requestedId > m_slotCapacity || m_nextIdHint >= m_slotCapacity)
        GrowButtonSlots(std::max(requestedId, m_slotCapacity + 1));
    if (m_buttonCount >= kMaxButtons) {
        RVL_TRACE_WHERE();
        TraceMessage("INFO: Exceeded maximum number of buttons for this page");
        return S_FALSE;
    }
    std::int32_t id = 0;
    if (requestedId <= 0) {
        id = LowestFreeSlot();
        if (id > m_slotCapacity) return S_FALSE;
    } else {
        if (requestedId > m_slotCapacity) return S_FALSE;
        if (Slot(requestedId)) {
            RVL_TRACE_WHERE();
            TraceMessage("ERROR: We are trying to force an ID that already exists ->%d<-", requestedId);
            return S_FALSE;
        }
        id = requestedId;
    }
    button->SetID(id);
    m_nextIdHint = id;
    return S_OK;
}

HRESULT CQ7Page::GrowButtonSlots(std::int32_t needed)
{
    if (needed <= m_slotCapacity || m_slotCapacity >= kMaxButtons) return E_INVALIDARG;
    std::int32_t capacity = kMaxButtons;
    for (std::int32_t step : {100, 200, 300, 400}) {
        if (needed <= step) {
            capacity = step;
            break;
        }
    }
    try {
        m_buttons.resize(static_cast<std::size_t>(capacity) + 1);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    m_slotCapacity = capacity;
    return S_OK;
}

HRESULT CQ7Page::GetButton(std::int32_t id, CQ7Button** out)
{
    if (!out) return E_INVALIDARG;
    CQ7Button* b = ButtonAt(id);
    if (!b) return S_FALSE;
    *out = b;
    return S_OK;
}

HRESULT CQ7Page::GetButtonByIndex(std::int32_t n, CQ7Button** out) const
{
    if (!out) return E_INVALIDARG;
    std::int32_t seen = 0;
    for (const auto& b : m_buttons) {
        if (!b) continue;
        if (++seen == n) {
            *out = b.get();
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT CQ7Page::GetButtonByZOrder(std::int32_t zOrder, CQ7Button** out) const
{
    if (!out) return E_INVALIDARG;
    for (const auto& b : m_buttons) {
        if (b && b->GetZOrderValue() == zOrder) {
            *out = b.get();
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT CQ7Page::GetTopZOrder(VARIANT* out, std::int32_t layer)
{
    if (!out) return E_INVALIDARG;
    if (layer != -1 && layer != 0) {
        *out = VARIANT::I4(1);
        return S_OK;
    }
    const bool upper = layer == -1;
    std::int32_t top = upper ? kUpperLayerBase : 0;
    for (const auto& b : m_buttons) {
        if (!b) continue;
        const std::int32_t z = b->GetZOrderValue();
        if (InUpperLayer(z) == upper && z > top) top = z;
    }
    // The highest value of a layer cannot go past the 32-bit range.
    *out = VARIANT::I4(top < 0x7FFFFFFF ? top + 1 : top);
    return S_OK;
}

HRESULT CQ7Page::GetNextFreeButtonID(std::int32_t* out) const
{
    if (!out) return S_OK;
    if (m_buttonCount == 0) {
        *out = 1;
        return S_OK;
    }
    std::int32_t id = std::max(m_nextIdHint, 1);
    while (id <= m_slotCapacity && Slot(id)) ++id;
    *out = id;
    return S_OK;
}

std::unique_ptr<CQ7Button> CQ7Page::DetachButton(CQ7Button* button)
{
    if (!button || m_buttonCount == 0) return nullptr;
    const std::int32_t id = button->ID();
    if (Slot(id) != button) return nullptr;
    std::unique_ptr<CQ7Button> taken = std::move(m_buttons[static_cast<std::size_t>(id)]);
    --m_buttonCount;
    m_nextIdHint = LowestFreeSlot();
    if (m_loadDepth > 0) RebuildZOrderIndex();
    return taken;
}

HRESULT CQ7Page::RemoveButton(CQ7Button* button, std::int32_t* removed)
{
    if (!button || !removed) return E_INVALIDARG;
    std::unique_ptr<CQ7Button> taken = DetachButton(button);
    if (!taken) return S_FALSE;
    taken.reset();
    *removed = 1;
    return S_OK;
}

void CQ7Page::MoveToTopOfLayer(CQ7Button* button)
{
    const std::int32_t top = TopZOrderOf(LayerOf(*button));
    // Set without a current command, so that the repair records nothing.
    button->SetCommand(nullptr);
    button->SetProperty(kPropButtonZOrder, VARIANT::I4(top));
    button->SetCommand(m_command);
    if (m_loadDepth > 0) IndexZOrder(button);
}

HRESULT CQ7Page::FixDuplicateZOrders()
{
    // The tops of the layers come from the index while the walk runs, so
    // that many clashes do not walk the table once each.
    ButtonLoadScope load(this);
    std::unordered_set<std::int32_t> seen;
    seen.reserve(static_cast<std::size_t>(m_buttonCount) * 2 + 1);
    for (const auto& b : m_buttons) {
        if (!b) continue;
        if (!seen.insert(b->GetZOrderValue()).second) {
            MoveToTopOfLayer(b.get());
            seen.insert(b->GetZOrderValue());
        }
    }
    return S_OK;
}

void CQ7Page::FixDuplicateZOrderOf(CQ7Button* added)
{
    // With the earlier buttons free of clashes, the walk in id order moves
    // whichever of the two clashing buttons comes later.
    const std::int32_t z = added->GetZOrderValue();
    if (m_loadDepth > 0) {
        // The index names the first button (in id order) of each z-order,
        // the one the walk below would find.
        auto it = m_zOrderIndex.first.find(z);
        if (it == m_zOrderIndex.first.end() || it->second == added) {
            IndexZOrder(added);
            return;
        }
        CQ7Button* earlier = it->second;
        if (earlier->ID() < added->ID()) {
            MoveToTopOfLayer(added);
        } else {
            it->second = added;
            MoveToTopOfLayer(earlier);
        }
        return;
    }
    for (const auto& b : m_buttons) {
        if (!b || b.get() == added || b->GetZOrderValue() != z) continue;
        MoveToTopOfLayer(b->ID() < added->ID() ? added : b.get());
        return;
    }
}

std::vector<CQ7Button*> CQ7Page::Buttons() const
{
    std::vector<CQ7Button*> out;
    out.reserve(static_cast<std::size_t>(m_buttonCount));
    for (const auto& b : m_buttons)
        if (b) out.push_back(b.get());
    return out;
}

std::vector<CQ7Button*> CQ7Page::ButtonsInZOrder() const
{
    std::vector<CQ7Button*> out = Buttons();
    auto key = [](const CQ7Button* b) {
        return std::make_tuple(b->TestFlagBit(CQ7Button::kAbovePopups) != 0, b->GetZOrderValue(), b->ID());
    };
    std::sort(out.begin(), out.end(), [&](const CQ7Button* a, const CQ7Button* b) { return key(a) < key(b); });
    return out;
}

// ---- Button loads ----

void CQ7Page::BeginButtonLoad()
{
    if (m_loadDepth++ == 0) RebuildZOrderIndex();
}

void CQ7Page::EndButtonLoad()
{
    if (m_loadDepth == 0 || --m_loadDepth > 0) return;
    m_zOrderIndex.first.clear();
    m_zOrderIndex.lowerTop = 0;
    m_zOrderIndex.upperTop = kUpperLayerBase;
}

void CQ7Page::RebuildZOrderIndex()
{
    m_zOrderIndex.first.clear();
    m_zOrderIndex.first.reserve(static_cast<std::size_t>(kMaxButtons) * 2);
    m_zOrderIndex.lowerTop = 0;
    m_zOrderIndex.upperTop = kUpperLayerBase;
    for (const auto& b : m_buttons)
        if (b) IndexZOrder(b.get());
}

void CQ7Page::IndexZOrder(CQ7Button* button)
{
    const std::int32_t z = button->GetZOrderValue();
    // An entry of an earlier button stays: it is the first with that value.
    m_zOrderIndex.first.emplace(z, button);
    if (InUpperLayer(z))
        m_zOrderIndex.upperTop = std::max(m_zOrderIndex.upperTop, z);
    else
        m_zOrderIndex.lowerTop = std::max(m_zOrderIndex.lowerTop, z);
}

std::int32_t CQ7Page::TopZOrderOf(std::int32_t layer)
{
    if (m_loadDepth == 0) {
        VARIANT top;
        GetTopZOrder(&top, layer);
        return top.lVal();
    }
    if (layer != -1 && layer != 0) return 1;
    const std::int32_t top = layer == -1 ? m_zOrderIndex.upperTop : m_zOrderIndex.lowerTop;
    return top < 0x7FFFFFFF ? top + 1 : top;
}
