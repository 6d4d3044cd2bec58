// The grid row of a text x or y offset: a number row whose button opens the
// image and text positioning editor for the state of the row's category
// (0 for "All States", 1 without a category). The editor applies its
// changes as one command; the row follows the hints like every row.
#pragma once

#include "ui/properties/rows/CTextPropertyItem.h"

#include <cstdint>
#include <functional>

class QWidget;

// Runs the positioning editor modally for a state number and the row's
// property id; true when it applied its changes. The program registers it
// at start-up.
using PositioningEditor = std::function<bool(QWidget* parent, std::int32_t stateNumber, std::uint32_t propertyId)>;

class CPositioningPropertyItem : public CTextPropertyItem {
public:
    CPositioningPropertyItem(const std::string& name, const VARIANT& value, std::uint32_t propertyId);
    ~CPositioningPropertyItem() override;

    static void SetPositioningEditor(PositioningEditor editor);
    static bool HasPositioningEditor();

    // The state number the editor works on: the category row's item data.
    std::int32_t StateNumber() const;
    void OnButtonClicked(int controlId) override;
    bool OpenPositioningDialog();
};
