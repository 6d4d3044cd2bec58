/*
 * Sorts property ids into address, channel and level kinds and fetches the code data that belongs
 * to a kind. KindOf gives the kind that ReadCodeMaps, SystemCodes and ReservedCodes switch on,
 * while FindPanelType supplies the CQ7PPF that the last two read from.
 */
#include "ui/properties/rows/CodeKinds.h"

#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7PPF.h"
#include "model/resources/CQ7ReservedCodeSet.h"
#include "model/resources/CQXCodeMap.h"

namespace CodeKinds {

// The port and code ids of a page or button share one kind. Ids outside these groups give kNone,
// which the functions below answer with E_UNEXPECTED.
Kind KindOf(std::int32_t id)
{
    switch (id) {
    case kPropPageAddressPort:
    case kPropPageAddressCode:
    case kPropButtonAddressPort:
    case kPropButtonAddressCode: return kAddress;
    case kPropPageChannelPort:
    case kPropPageChannelCode:
    case kPropButtonChannelPort:
    case kPropButtonChannelCode: return kChannel;
    case kPropButtonLevelPort:
    case kPropButtonLevelCode: return kLevel;
    default: return kNone;
    }
}

HRESULT ReadCodeMaps(const CQ7DocManager& documents, std::int32_t panelId, Kind kind, std::vector<CQXCodeMap>* out)
{
    switch (kind) {
    case kAddress: return documents.GetAddressCodeMaps(panelId, out);
    case kChannel: return documents.GetChannelCodeMaps(panelId, out);
    case kLevel: return documents.GetLevelCodeMaps(panelId, out);
    default: return E_UNEXPECTED;
    }
}

// Reads the panel's type name and looks the type up by it. A failed read, a name that isn't text
// and a failed lookup all become E_UNEXPECTED.
HRESULT FindPanelType(const CQ7DocManager& documents, std::int32_t panelId, CQ7PPF* out)
{
    VARIANT name;
    if (documents.GetProperty(kPropPanelPanelType, &name, panelId, 0, 0, 0, -1, 0) != S_OK || name.vt() != VT_BSTR)
        return E_UNEXPECTED;
    std::string text = name.bstrVal();
    return documents.FindPanelType(&text, out, VARIANT_FALSE) == S_OK ? S_OK : E_UNEXPECTED;
}

HRESULT SystemCodes(const CQ7PPF& type, Kind kind, std::vector<CQ7CodeEntry>* out)
{
    // Cleared before the switch, so a kind without codes leaves an empty list and no old entries.
    out->clear();
    switch (kind) {
    case kAddress: type.GetSystemAddresses(out, VARIANT_TRUE); return S_OK;
    case kChannel: type.GetSystemChannels(out, VARIANT_TRUE); return S_OK;
    case kLevel: type.GetSystemLevels(out, VARIANT_TRUE); return S_OK;
    default: return E_UNEXPECTED;
    }
}

HRESULT ReservedCodes(const CQ7PPF& type, Kind kind, CQ7ReservedCodeSet* out)
{
    out->Clear();
    switch (kind) {
    case kAddress: type.GetReservedAddressSet(out, VARIANT_TRUE); return S_OK;
    case kChannel: type.GetReservedChannelSet(out, VARIANT_TRUE); return S_OK;
    case kLevel: type.GetReservedLevelSet(out, VARIANT_TRUE); return S_OK;
    default: return E_UNEXPECTED;
    }
}

}  // namespace CodeKinds
