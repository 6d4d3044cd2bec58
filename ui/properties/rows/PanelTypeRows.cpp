/*
 * Looks up a panel's type record and derives from it what the property rows offer. Both public
 * functions go through PanelTypeOf, which reads the type's name from the panel and then finds the
 * record by that name, and both treat a failed lookup as "not applicable" (null or false).
 */
#include "ui/properties/rows/PanelTypeRows.h"

#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7PPF.h"
#include "ui/properties/rows/CListPropertyItem.h"

#include <cstdio>
#include <memory>
#include <new>
#include <vector>

namespace {

// The panel's type record; false when the panel or its type is unknown.
bool PanelTypeOf(const CQ7DocManager* docManager, std::int32_t panelId, CQ7PPF* ppf)
{
    if (docManager == nullptr) return false;
    VARIANT typeName;
    if (docManager->GetProperty(kPropPanelPanelType, &typeName, panelId, 0, 0, 0, -1, 0) != S_OK ||
        typeName.vt() != VT_BSTR)
        return false;
    std::string text = typeName.bstrVal();
    return docManager->FindPanelType(&text, ppf, VARIANT_FALSE) == S_OK;
}

}  // namespace

CListPropertyItem* CreateVideoFillRow(const CQ7DocManager* docManager, std::int32_t panelId, const std::string& name,
                                      VARTYPE type, std::uint32_t propertyId)
{
    CQ7PPF ppf;
    if (!PanelTypeOf(docManager, panelId, &ppf)) return nullptr;
    std::vector<std::string> inputs;
    ppf.GetVideoInputNames(&inputs);
    VARIANT wireless, streaming;
    std::int64_t wirelessCount = 0;
    if (ppf.GetWirelessVideoInputCount(&wireless, 0) == S_OK) wireless.GetInteger(wirelessCount);
    const bool stream = ppf.GetStreamingVideoCapable(&streaming, 0) == S_OK && streaming.vt() == VT_BOOL &&
                        streaming.boolVal() != VARIANT_FALSE;
    // One source of any sort is enough for a row. A wireless count that cannot be read stays 0 and
    // counts as none.
    if (inputs.empty() && wirelessCount <= 0 && !stream) return nullptr;
    // The unique_ptr owns the row while it is filled; release() then hands ownership to the
    // caller.
    auto row = std::unique_ptr<CListPropertyItem>(
        new (std::nothrow) CListPropertyItem(name, CListPropertyItem::kFixedList, type, propertyId));
    if (!row) return nullptr;
    row->AddEntry("none", VARIANT::I2(0), 0);
    // Wired and wireless inputs share one running number. Two named inputs and one wireless input
    // get 1, 2 and 3, while the last two entries keep their fixed values whatever the count.
    std::int16_t next = 1;
    for (const std::string& input : inputs) row->AddEntry(input, VARIANT::I2(next++), 0);
    for (std::int64_t w = 1; w <= wirelessCount; ++w) {
        char text[48];
        std::snprintf(text, sizeof text, "wireless input %d", static_cast<int>(w));
        row->AddEntry(text, VARIANT::I2(next++), 0);
    }
    if (stream) row->AddEntry("streaming video", VARIANT::I2(kVideoFillStreaming), 0);
    row->AddEntry("DVQ-HST", VARIANT::I2(kVideoFillDvqHst), 0);
    return row.release();
}

bool IsSetupPagesPanel(const CQ7DocManager* docManager, std::int32_t panelId)
{
    CQ7PPF ppf;
    // The type is tested first, so the panel's own flag is not read for a type without dynamic
    // setup pages.
    if (!PanelTypeOf(docManager, panelId, &ppf) || ppf.HasDynamicSetupPages() == VARIANT_FALSE) return false;
    VARIANT setup;
    return docManager->GetProperty(kPropPanelIsSetupPagesProject, &setup, panelId, 0, 0, 0, -1, 0) == S_OK &&
           setup.vt() == VT_BOOL && setup.boolVal() != VARIANT_FALSE;
}
