/*
 * Fills a combo box with the panel types whose device class has been accepted. The visible text is
 * the product name; the type name, record id and picture path sit in m_entries, and each item
 * carries the index of its entry. The lookups go through EntryAt, which follows that index. Accept
 * the device classes before filling, since the filter is applied only then.
 */
#include "ui/common/controls/CPanelComboBox.h"

#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7PPF.h"
#include "platform/TextCodec.h"
#include "platform/file/FilePaths.h"

#include <QVariant>

#include <cctype>

namespace {
constexpr int kEntryRole = Qt::UserRole + 20;

QString ToQtText(const std::string& text) { return QString::fromStdString(TextCodec::Cp1252ToUtf8(text)); }

bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    // Compares byte by byte. The casts matter because tolower is undefined for negative char
    // values, which bytes above 127 can be.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

CPanelComboBox::CPanelComboBox(QWidget* parent) : QComboBox(parent) {}

HRESULT CPanelComboBox::AcceptDeviceClass(std::int32_t deviceClass)
{
    if (deviceClass < 1 || deviceClass > 3) return E_INVALIDARG;
    // S_FALSE tells that the class was already accepted.
    return m_classes.insert(deviceClass).second ? S_OK : S_FALSE;
}

// Appends to what is already listed, so call ClearPanelTypes first for a fresh list.
HRESULT CPanelComboBox::FillPanelTypes()
{
    if (m_context.docManager == nullptr) return E_UNEXPECTED;
    std::int32_t total = 0;
    HRESULT result = m_context.docManager->GetPanelTypeCount(&total);
    if (FAILED(result)) return result;
    // The count may have come with a success code other than S_OK; from here on result speaks for
    // the records alone.
    result = S_OK;
    const std::string folder = m_context.supportFilesPath ? m_context.supportFilesPath() : std::string();
    for (std::int32_t id = 1; id <= total; ++id) {
        CQ7PPF record;
        const HRESULT found = m_context.docManager->FindPanelTypeById(id, &record);
        if (found != S_OK) {
            // The loop goes on, and the last such code is returned. With three ids and the second
            // not found, the first and third can still be listed while the result is the second's
            // code.
            result = found;  // no record, or a private one
            continue;
        }
        if (record.IsPrivate() != VARIANT_FALSE) continue;
        const VARIANT kind = record.GetDeviceClassVariant();
        // A record with a class of another variant type, or one not accepted, is passed over
        // without changing the result.
        if (kind.vt() != VT_I2 || m_classes.count(kind.iVal()) == 0) continue;
        VARIANT name, product, image;
        if (record.GetPanelType(&name, 0) != S_OK || name.vt() != VT_BSTR) continue;
        if (record.GetPanelProductName(&product, 0) != S_OK || product.vt() != VT_BSTR) continue;
        if (record.GetPanelImageFile(&image, 0) != S_OK || image.vt() != VT_BSTR) continue;
        Entry entry;
        entry.panelType = name.bstrVal();
        entry.recordId = id;
        // The picture name comes from the database: only a plain name inside
        // the support files' panel-type folder is taken.
        if (!folder.empty() && IsPlainName(image.bstrVal())) entry.imagePath = folder + "PPFs/" + image.bstrVal();
        m_entries.push_back(std::move(entry));
        addItem(ToQtText(product.bstrVal()));
        // The index ties the item to its entry, so the lookups do not depend on the item's
        // position.
        setItemData(count() - 1, static_cast<int>(m_entries.size() - 1), kEntryRole);
    }
    return result;
}

void CPanelComboBox::ClearPanelTypes()
{
    clear();
    m_entries.clear();
}

// The pointer leads into m_entries; do not keep it across a fill or a clear.
const CPanelComboBox::Entry* CPanelComboBox::EntryAt(int index) const
{
    if (index < 0 || index >= count()) return nullptr;
    bool ok = false;
    const int entry = itemData(index, kEntryRole).toInt(&ok);
    // Missing item data would convert to 0 and pass for the first entry, so ok has to be checked
    // as well as the range.
    if (!ok || entry < 0 || entry >= static_cast<int>(m_entries.size())) return nullptr;
    return &m_entries[static_cast<std::size_t>(entry)];
}

// Searches by type name, not by the product name shown, and returns the first match.
int CPanelComboBox::FindPanelType(const std::string& name) const
{
    for (int i = 0; i < count(); ++i)
        if (const Entry* entry = EntryAt(i); entry != nullptr && EqualsIgnoringCase(entry->panelType, name)) return i;
    return -1;
}

const std::string* CPanelComboBox::GetPanelTypeAt(int index) const
{
    const Entry* entry = EntryAt(index);
    return entry != nullptr ? &entry->panelType : nullptr;
}

std::string CPanelComboBox::GetImagePathAt(int index) const
{
    const Entry* entry = EntryAt(index);
    return entry != nullptr ? entry->imagePath : std::string();
}

std::int32_t CPanelComboBox::GetPanelTypeIdAt(int index) const
{
    const Entry* entry = EntryAt(index);
    // Record ids start at 1, so 0 can stand for no entry.
    return entry != nullptr ? entry->recordId : 0;
}
