/*
 * Fills a combo box from a panel type record and keeps one entry beside each item, matched by
 * index. FillResolutions appends to both lists and ClearResolutions empties both, so a refill
 * needs a clear first or the items appear twice. Selection and search read the numbers from the
 * entries and do not parse the item text.
 */
#include "ui/common/controls/CResolutionComboBox.h"

#include "model/resources/CQ7PPF.h"
#include "platform/TextCodec.h"

#include <cstdio>

namespace Ravlin5 {

namespace {
// A VT_BOOL value; anything else counts as false.
bool SwitchValue(const VARIANT& value) { return value.vt() == VT_BOOL && value.boolVal() != VARIANT_FALSE; }

// Values other than the two integer types count as 0; the resolution is still listed.
std::int32_t Number(const VARIANT& value)
{
    if (value.vt() == VT_I4) return value.lVal();
    if (value.vt() == VT_I2) return value.iVal();
    return 0;
}
}  // namespace

CResolutionComboBox::CResolutionComboBox(QWidget* parent) : QComboBox(parent) {}

std::int32_t CResolutionComboBox::FillResolutions(const CQ7PPF* record)
{
    // An early return leaves the existing items and the enabled state as they were.
    if (record == nullptr || !m_context.HasPreferences()) return 0;
    const bool extensions = record->HasExtension() != VARIANT_FALSE;
    const bool designer = m_context.ShowDesignerOnly();
    std::vector<CQ7Resolutions> resolutions;
    record->GetResolutions(&resolutions);
    for (const CQ7Resolutions& resolution : resolutions) {
        VARIANT value;
        resolution.GetSystemOnly(&value, 0);
        const bool designerOnly = SwitchValue(value);
        if (designerOnly && !designer) continue;
        Entry entry;
        resolution.GetWidth(&value, 0);
        entry.width = Number(value);
        resolution.GetHeight(&value, 0);
        entry.height = Number(value);
        entry.designerOnly = designerOnly ? 1 : 0;
        char text[512];
        std::snprintf(text, sizeof text, "%d x %d", entry.width, entry.height);
        // The extension is shown only if the record as a whole has extensions and this resolution
        // holds a non-empty text. For example, 800 by 480 with extension A reads "800 x 480 A",
        // otherwise "800 x 480".
        if (extensions && resolution.GetExtension(&value, 0) == S_OK && value.vt() == VT_BSTR &&
            !value.bstrVal().empty()) {
            entry.hasExtension = 1;
            entry.extension = value.bstrVal();
            std::snprintf(text, sizeof text, "%d x %d %s", entry.width, entry.height, entry.extension.c_str());
        }
        // The entry goes in before the item: adding the first item to an empty box changes the
        // current index at once, and a handler of that signal can then already find the entry.
        m_entries.push_back(std::move(entry));
        addItem(QString::fromStdString(TextCodec::Cp1252ToUtf8(text)));
    }
    if (count() > 0) setCurrentIndex(0);
    // Counts hidden resolutions too. With two resolutions of which one is hidden, the box has one
    // item but stays enabled, and the result is 2.
    setEnabled(resolutions.size() > 1);
    return static_cast<std::int32_t>(resolutions.size());
}

void CResolutionComboBox::ClearResolutions()
{
    clear();
    m_entries.clear();
}

int CResolutionComboBox::GetSelectedResolution(std::int32_t* width, std::int32_t* height) const
{
    const int index = currentIndex();
    const Entry* entry = EntryAt(index);
    if (entry == nullptr) return -1;
    // Either output may be null when the caller needs only the other or just the index.
    if (width != nullptr) *width = entry->width;
    if (height != nullptr) *height = entry->height;
    return index;
}

const CResolutionComboBox::Entry* CResolutionComboBox::EntryAt(int index) const
{
    // Checked against both lists, as they differ in length for a moment while items are added or
    // cleared.
    if (index < 0 || index >= count() || index >= static_cast<int>(m_entries.size())) return nullptr;
    return &m_entries[static_cast<std::size_t>(index)];
}

// Extensions are not compared, so of two items with the same size the earlier one is found.
int CResolutionComboBox::FindResolution(std::int32_t width, std::int32_t height) const
{
    for (int i = 0; i < static_cast<int>(m_entries.size()) && i < count(); ++i)
        if (m_entries[static_cast<std::size_t>(i)].width == width && m_entries[static_cast<std::size_t>(i)].height == height)
            return i;
    return -1;
}

}  // namespace Ravlin5
