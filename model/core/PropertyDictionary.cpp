#include "model/core/PropertyDictionary.h"

#include "model/core/PropertyTables.h"
#include "model/core/TextCompare.h"
#include "model/core/PropertyIds.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr HRESULT kNotLoaded = -1;

// Built at start-up on the main thread and only read afterwards.
std::map<std::int32_t, const PROPERTYDESCRIPTOR*> g_properties;
std::map<std::int32_t, const FIRMWAREFEATURE*> g_features;
std::int32_t g_loadCount = 0;
// The same descriptors indexed by id for the lookups of every item made or
// read (ids below kIndexedIds; the map answers for the rest).
constexpr std::int32_t kIndexedIds = 0x10000;
std::vector<const PROPERTYDESCRIPTOR*> g_byId;

std::atomic<IPaletteColorSource*> g_paletteSource{nullptr};

// Two hex digits at text[pos]; -1 when either is not a hex digit.
int HexPair(const std::string& text, std::size_t pos)
{
    const int hi = TextCompare::HexDigitValue(text[pos]);
    const int lo = TextCompare::HexDigitValue(text[pos + 1]);
    if (hi < 0 || lo < 0) return -1;
    return hi * 16 + lo;
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The leading decimal number of the text, saturated so that long digit runs
// cannot overflow; callers only need to know whether it lies in 0..255.
long LeadingNumber(const std::string& text)
{
    long n = 0;
    for (char c : text) {
        if (!IsDecimalDigit(c)) break;
        n = n * 10 + (c - '0');
        if (n > 100000) return n;
    }
    return n;
}

HRESULT ReadInteger(const VARIANT& v, std::int64_t* out)
{
    if (!v.GetInteger(*out)) return DISP_E_TYPEMISMATCH;
    return S_OK;
}

HRESULT ParsePaletteColor(const std::string& text, std::int32_t panelId, std::int32_t paletteNumber,
                          std::uint32_t* out)
{
    *out = 0;
    const long index = LeadingNumber(text);
    if (panelId <= 0 || index < 0 || index > 255) return E_INVALIDARG;
    IPaletteColorSource* source = g_paletteSource.load(std::memory_order_acquire);
    if (!source) return E_UNEXPECTED;

    std::int32_t palette = paletteNumber;
    if (palette == 0) {
        VARIANT active;
        HRESULT hr = source->GetPanelProperty(panelId, kPropPanelActivePalette, -1, &active);
        if (hr != S_OK) return hr;
        std::int64_t n = 0;
        hr = ReadInteger(active, &n);
        if (FAILED(hr)) return hr;
        palette = static_cast<std::int32_t>(n & 0xFF);
    }
    const std::int32_t key = ((palette & 0xFF) << 8) | (static_cast<std::int32_t>(index) & 0xFF);
    VARIANT color;
    HRESULT hr = source->GetPanelProperty(panelId, kPropPaletteColorValue, key, &color);
    if (hr != S_OK) return hr;
    std::int64_t n = 0;
    hr = ReadInteger(color, &n);
    if (FAILED(hr)) return hr;
    *out = static_cast<std::uint32_t>(n);
    return S_OK;
}

}  // namespace

void InitializePropertyDictionary()
{
    if (g_loadCount <= 0) {
        g_properties.clear();
        g_features.clear();
        // Table order: a later row replaces an earlier one with the same id.
        for (std::size_t i = 0; i < kPropertyTableSize; ++i)
            g_properties[kPropertyTable[i].id] = &kPropertyTable[i];
        std::int32_t highest = -1;
        for (const auto& [id, descriptor] : g_properties)
            if (id >= 0 && id < kIndexedIds) highest = id;
        g_byId.assign(static_cast<std::size_t>(highest + 1), nullptr);
        for (const auto& [id, descriptor] : g_properties)
            if (id >= 0 && id <= highest) g_byId[static_cast<std::size_t>(id)] = descriptor;
        for (std::size_t i = 0; i < kFirmwareFeatureTableSize; ++i)
            g_features[kFirmwareFeatureTable[i].id] = &kFirmwareFeatureTable[i];
        g_loadCount = 1;
        return;
    }
    ++g_loadCount;
}

void TerminatePropertyDictionary()
{
    if (g_loadCount <= 0) return;
    if (--g_loadCount == 0) {
        g_properties.clear();
        g_byId.clear();
        g_features.clear();
    }
}

HRESULT FindPropertyDescriptor(std::int32_t id, const PROPERTYDESCRIPTOR** out)
{
    if (!out) return E_INVALIDARG;
    if (g_loadCount <= 0) return kNotLoaded;
    if (id >= 0 && id < kIndexedIds) {
        if (static_cast<std::size_t>(id) >= g_byId.size() || !g_byId[static_cast<std::size_t>(id)]) return S_FALSE;
        *out = g_byId[static_cast<std::size_t>(id)];
        return S_OK;
    }
    auto it = g_properties.find(id);
    if (it == g_properties.end()) return S_FALSE;
    *out = it->second;
    return S_OK;
}

HRESULT FindFirmwareFeatureDescriptor(std::int32_t id, const FIRMWAREFEATURE** out)
{
    if (!out) return E_INVALIDARG;
    if (g_loadCount <= 0) return kNotLoaded;
    auto it = g_features.find(id);
    if (it == g_features.end()) return S_FALSE;
    *out = it->second;
    return S_OK;
}

HRESULT FindPropertyDescriptorByName(const char* name, const PROPERTYDESCRIPTOR** out, std::int32_t firstId,
                                     std::int32_t lastId)
{
    if (!name || !*name || !out || lastId < firstId) return E_INVALIDARG;
    *out = nullptr;
    if (g_loadCount <= 0) return E_INVALIDARG;
    // Ascending ids of the range; only ids in the map can match, so walking
    // the map's slice gives the same first match as trying every id.
    for (auto it = g_properties.lower_bound(firstId); it != g_properties.end() && it->first <= lastId; ++it) {
        if (TextCompare::EqualsNoCase(it->second->name, name)) {
            *out = it->second;
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

HRESULT FindPropertyEnumEntry(std::int32_t id, std::int32_t value, const PROPERTYENUMENTRY** out)
{
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    const PROPERTYDESCRIPTOR* d = nullptr;
    HRESULT hr = FindPropertyDescriptor(id, &d);
    if (hr != S_OK) return hr;
    if (!d->enumeration) return S_FALSE;
    for (const PROPERTYENUMENTRY* e = d->enumeration; e->name; ++e) {
        if (e->value == value) {
            *out = e;
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT CoerceVariantToType(VARTYPE vt, VARIANT* value)
{
    if (!value) return E_INVALIDARG;
    if (value->vt() == vt) return S_OK;
    if (vt == VT_NULL || vt == VT_EMPTY) return VariantClear(value);
    if (!value->IsArray()) return VariantChangeType(value, value, 0, vt);
    // Arrays are never converted; they pass when their elements already have
    // the property's type.
    VARTYPE element = VT_NULL;
    if (FAILED(SafeArrayGetVartype(value->parray(), &element))) element = VT_NULL;
    return element == vt ? S_OK : E_INVALIDARG;
}

HRESULT CoercePropertyValue(std::int32_t id, VARIANT* value, VARTYPE* propertyType)
{
    if (propertyType) *propertyType = VT_NULL;
    if (!value) return E_INVALIDARG;
    const PROPERTYDESCRIPTOR* d = nullptr;
    HRESULT hr = FindPropertyDescriptor(id, &d);
    if (hr != S_OK) return hr;
    const auto vt = static_cast<VARTYPE>(d->valueType & 0xFFFF);
    if (propertyType) *propertyType = vt;
    if (vt == VT_USERDEFINED) return S_OK;
    return CoerceVariantToType(vt, value);
}

HRESULT FormatColorText(std::uint32_t argb, std::string* out)
{
    if (!out) return E_INVALIDARG;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", (argb >> 16) & 0xFFu, (argb >> 8) & 0xFFu,
                  argb & 0xFFu, (argb >> 24) & 0xFFu);
    out->assign(buffer);
    return S_OK;
}

HRESULT ParseColorText(const std::string& text, std::int32_t panelId, std::int32_t paletteNumber,
                       std::uint32_t* out)
{
    if (text.empty() || !out) return E_INVALIDARG;

    if (text[0] == '#') {
        // Exactly two hex digits per channel: no signs, blanks or prefixes.
        *out = 0;
        if (text.size() != 7 && text.size() != 9) return E_INVALIDARG;
        const int red = HexPair(text, 1);
        const int green = HexPair(text, 3);
        const int blue = HexPair(text, 5);
        const int alpha = text.size() == 9 ? HexPair(text, 7) : 0xFF;
        if (red < 0 || green < 0 || blue < 0 || alpha < 0) return E_INVALIDARG;
        *out = static_cast<std::uint32_t>(alpha) << 24 | static_cast<std::uint32_t>(red) << 16 |
               static_cast<std::uint32_t>(green) << 8 | static_cast<std::uint32_t>(blue);
        return S_OK;
    }

    if (IsDecimalDigit(text[0])) return ParsePaletteColor(text, panelId, paletteNumber, out);

    for (std::size_t i = 0; i < kNamedColorTableSize; ++i) {
        if (TextCompare::EqualsNoCase(kNamedColorTable[i].name, text.c_str())) {
            *out = kNamedColorTable[i].value;
            return S_OK;
        }
    }
    *out = 0;
    return S_FALSE;
}

HRESULT GetColorName(std::uint32_t argb, std::string* out)
{
    if (!out) return E_INVALIDARG;
    for (std::size_t i = 0; i < kNamedColorTableSize; ++i) {
        if (kNamedColorTable[i].value == argb) {
            out->assign(kNamedColorTable[i].name);
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT FormatDrawOrderText(const std::vector<std::int32_t>* codes, std::string* out)
{
    if (!out) return E_INVALIDARG;
    out->clear();
    if (!codes) return S_OK;
    char buffer[16];
    for (std::int32_t code : *codes) {
        std::snprintf(buffer, sizeof buffer, "%02x", static_cast<unsigned>(code));
        out->append(buffer);
    }
    return S_OK;
}

HRESULT ParseDrawOrderText(const std::string& text, std::vector<std::int32_t>* out)
{
    if (text.empty() || !out) return E_INVALIDARG;
    out->clear();
    if (text.size() % 2 != 0) return E_INVALIDARG;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        if (!IsDecimalDigit(text[i]) || !IsDecimalDigit(text[i + 1])) return E_INVALIDARG;
        const std::int32_t code = (text[i] - '0') * 10 + (text[i + 1] - '0');
        if (code < 1 || code > 5) return E_INVALIDARG;
        out->push_back(code);
    }
    return S_OK;
}

const std::vector<NAMEDCOLOR>& NamedColors()
{
    static const std::vector<NAMEDCOLOR> colors(kNamedColorTable, kNamedColorTable + kNamedColorTableSize);
    return colors;
}

void SetPaletteColorSource(IPaletteColorSource* source) { g_paletteSource.store(source, std::memory_order_release); }
IPaletteColorSource* GetPaletteColorSource() { return g_paletteSource.load(std::memory_order_acquire); }
