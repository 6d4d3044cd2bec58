// A combo box of panel types, shown by product name and restricted to the
// accepted device classes. Each item carries the panel type's name and the
// full path of its picture file.
#pragma once

#include "platform/ResultCodes.h"
#include "ui/common/controls/CPickerContext.h"

#include <QComboBox>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CPanelComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CPanelComboBox(QWidget* parent = nullptr);

    void SetContext(const CPickerContext& context) { m_context = context; }

    // E_INVALIDARG outside 1 to 3; 1 when already accepted; 0 after adding.
    HRESULT AcceptDeviceClass(std::int32_t deviceClass);
    // Appends the panel types of the accepted classes; 0 or the last failure.
    HRESULT FillPanelTypes();
    // Empties the box and frees every entry.
    void ClearPanelTypes();
    // The first item whose panel type name equals the text, ignoring case.
    int FindPanelType(const std::string& name) const;
    // The panel type name of an item; null outside the items or without entry.
    const std::string* GetPanelTypeAt(int index) const;
    // The picture path of an item (empty when it has none or no safe name).
    std::string GetImagePathAt(int index) const;
    // The record id of an item in the database; 0 without entry.
    std::int32_t GetPanelTypeIdAt(int index) const;

private:
    struct Entry {
        std::string imagePath;
        std::string panelType;
        std::int32_t recordId = 0;
    };
    const Entry* EntryAt(int index) const;

    CPickerContext m_context;
    std::set<std::int32_t> m_classes;
    std::vector<Entry> m_entries;  // item data is the index into this list
};
