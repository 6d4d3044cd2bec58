/*
 * Names rows by number and resolves the numbers through one table, and holds the single drag
 * image. TokenFor enters a row on first use, ItemOf looks a number up without touching the row,
 * and Forget has to run before a row is destroyed, because the table holds plain pointers.
 */
#include "ui/properties/grid/CPLCDragData.h"

#include "ui/properties/grid/CPropertyItemBase.h"

#include <unordered_map>

namespace {

struct DragTable {
    std::unordered_map<std::uint32_t, CPropertyItemBase*> rows;
    std::uint32_t lastToken = 0;
};

DragTable& Table()
{
    static DragTable table;
    return table;
}

struct DragImageState {
    QPixmap image;
    QPoint hotSpot;
    bool active = false;
};

DragImageState& Image()
{
    static DragImageState image;
    return image;
}

}  // namespace

QByteArray CPLCDragData::TokenFor(CPropertyItemBase* item)
{
    QByteArray bytes;
    if (!item) return bytes;
    DragTable& table = Table();
    if (item->m_dragToken == 0) {
        // Tokens are never given twice while the process runs (0 is none).
        do {
            ++table.lastToken;
        } while (table.lastToken == 0 || table.rows.count(table.lastToken) != 0);
        item->m_dragToken = table.lastToken;
        table.rows[item->m_dragToken] = item;
    }
    const std::uint32_t t = item->m_dragToken;
    bytes.resize(4);
    // Lowest byte first, whatever the machine's byte order: token 258 gives the bytes 2, 1, 0, 0.
    // ItemOf reads them back in the same order.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((t >> (8 * i)) & 0xFF);
    return bytes;
}

CPropertyItemBase* CPLCDragData::ItemOf(const QByteArray& token)
{
    if (token.size() != 4) return nullptr;
    std::uint32_t t = 0;
    // Going through unsigned char keeps a byte of 0x80 or above from being sign-extended over the
    // higher bits.
    for (int i = 0; i < 4; ++i) t |= static_cast<std::uint32_t>(static_cast<unsigned char>(token[i])) << (8 * i);
    if (t == 0) return nullptr;
    const DragTable& table = Table();
    const auto found = table.rows.find(t);
    return found == table.rows.end() ? nullptr : found->second;
}

void CPLCDragData::Forget(CPropertyItemBase* item)
{
    if (!item || item->m_dragToken == 0) return;
    Table().rows.erase(item->m_dragToken);
    // Zero marks the row as not entered, so a later TokenFor gives it a new number.
    item->m_dragToken = 0;
}

bool CPLCDragData::IsOwnData(const QMimeData* data, const QObject* dragSource)
{
    return data != nullptr && dragSource != nullptr && qobject_cast<const CPLCDragData*>(data) != nullptr;
}

void CPLCDragData::BeginDragImage(const QPixmap& image, const QPoint& hotSpot)
{
    DragImageState& d = Image();
    d.image = image;
    d.hotSpot = hotSpot;
    // A null pixmap counts as no drag image.
    d.active = !image.isNull();
}

void CPLCDragData::EndDragImage() { Image() = DragImageState(); }

bool CPLCDragData::HasDragImage() { return Image().active; }

const QPixmap& CPLCDragData::DragImage() { return Image().image; }

QPoint CPLCDragData::DragImageHotSpot() { return Image().hotSpot; }
