// The listview button's "Listview Components" row: the components mask in
// words ("single-line text", "two-line text", " w/ image", "image only"),
// edited in "Edit Listview Components" behind the row's button, Enter or
// Space.
#pragma once

#include "ui/properties/grid/CPropertyItemBase.h"

#include <cstdint>
#include <string>

class CQ7DocManager;

namespace Ravlin5 {

class CListViewComponentsPropertyItem : public CPropertyItemBase {
public:
    CListViewComponentsPropertyItem(const std::string& name, const VARIANT& value, VARTYPE type,
                                    std::uint32_t propertyId, CQ7DocManager* documents = nullptr);
    CListViewComponentsPropertyItem(const std::string& name, VARTYPE type, std::uint32_t propertyId,
                                    CQ7DocManager* documents = nullptr);

    // The words of a mask.
    static std::string TextOf(std::int32_t mask);
    void SetPanelId(std::int32_t panelId) { m_panelId = panelId; }
    // Runs the dialog; on OK the chosen mask becomes the row's value.
    bool Edit();

    bool SetValue(VARIANT& value, bool notify = true, bool redraw = true) override;
    void OnButtonClicked(int controlId) override;
    void OnChar(const QRect& valueCell, int character) override;

private:
    CQ7DocManager* m_documents;
    std::int32_t m_panelId = 0;
};

}  // namespace Ravlin5
