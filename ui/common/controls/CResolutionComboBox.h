// A combo box of the screen resolutions of one panel type. Resolutions for
// system designers only are hidden unless "Setup Page Designer" is on.
#pragma once

#include "ui/common/controls/CPickerContext.h"

#include <QComboBox>

#include <cstdint>
#include <string>
#include <vector>

class CQ7PPF;

namespace Ravlin5 {

class CResolutionComboBox : public QComboBox {
    Q_OBJECT
public:
    struct Entry {
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int32_t hasExtension = 0;  // 1 when the item shows an extension text
        std::int32_t designerOnly = 0;
        std::string extension;
    };

    explicit CResolutionComboBox(QWidget* parent = nullptr);

    void SetContext(const CPickerContext& context) { m_context = context; }

    // Appends the record's resolutions; the number of them (hidden ones
    // included); 0 without a record or without the preferences store.
    std::int32_t FillResolutions(const CQ7PPF* record);
    void ClearResolutions();
    // The selection's index with its size; -1 (outputs untouched) without one.
    int GetSelectedResolution(std::int32_t* width, std::int32_t* height) const;
    // The entry of an item; null outside the items.
    const Entry* EntryAt(int index) const;
    // The first item of that size, or -1.
    int FindResolution(std::int32_t width, std::int32_t height) const;

private:
    CPickerContext m_context;
    std::vector<Entry> m_entries;  // one per item, in item order
};

}  // namespace Ravlin5
