/*
 * Fills a combo box with the names from a font catalogue and ties each item to its catalogue
 * record by a plain pointer. SetCatalogue refills the list, and GetSelectedFont hands the stored
 * pointer back. The catalogue is not copied, so it must outlive the items and its records must not
 * move while they are listed.
 */
#include "ui/common/controls/CVQFontComboBox.h"

#include "platform/TextCodec.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {
constexpr int kRecordRole = Qt::UserRole + 30;
constexpr int kMarkSize = 16;

// Draws an item as the owner-drawn list does: highlight or plain
// background, the "TT" mark at the left edge centred vertically, the text
// 22 pixels right of it.
class CFontItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // A small font still gets rows of the minimum height, which leaves room for the mark.
        size.setHeight(std::max(QFontMetrics(option.font).height(), CVQFontComboBox::kMinimumItemHeight));
        return size;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The view uses one painter for many items, and DrawMark changes its font and pen.
        painter->save();
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
        if (index.isValid() && index.row() >= 0) {
            // In a row 20 pixels high the mark starts 2 pixels below the top.
            const QRect mark(option.rect.left(), option.rect.top() + (option.rect.height() - kMarkSize) / 2, kMarkSize,
                             kMarkSize);
            DrawMark(painter, mark);
            painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
            const QRect text = option.rect.adjusted(CVQFontComboBox::kTextIndent, 0, 0, 0);
            painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, index.data().toString());
        }
        painter->restore();
    }

private:
    // Draws two overlapping letters, the grey one 5 pixels right of and 5 below the blue one, and
    // on top of it.
    static void DrawMark(QPainter* painter, const QRect& rect)
    {
        QFont font = painter->font();
        font.setPixelSize(9);
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(QColor(0, 0, 128));
        painter->drawText(rect.adjusted(0, -2, 0, 0), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("T"));
        painter->setPen(QColor(128, 128, 128));
        painter->drawText(rect.adjusted(5, 3, 0, 0), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("T"));
    }
};
}  // namespace

// Only the plain variant is sorted by name; the owner-drawn one keeps the catalogue's order.
CVQFontComboBox::CVQFontComboBox(QWidget* parent, bool ownerDrawn) : QComboBox(parent), m_sorted(!ownerDrawn)
{
    // The width follows the 16 characters set below, not the longest font name.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(16);
    if (ownerDrawn) setItemDelegate(new CFontItemDelegate(this));
}

void CVQFontComboBox::SetCatalogue(const CSystemFontInfoList* catalogue)
{
    m_catalogue = catalogue;
    FillFontList();
}

void CVQFontComboBox::FillFontList()
{
    // Clearing and adding the first item change the current index; listeners are not told of these
    // steps.
    const QSignalBlocker block(this);
    clear();
    if (m_catalogue == nullptr) return;
    for (const CSystemFontInfo& record : *m_catalogue) {
        if (record.faceIndex != 0) continue;
        addItem(QString::fromStdString(TextCodec::Cp1252ToUtf8(record.fullName)),
                QVariant::fromValue(static_cast<const void*>(&record)));
        // The pointer is item data, so it moves with its name when the list is sorted.
        // GetSelectedFont reads this role.
        setItemData(count() - 1, QVariant::fromValue(static_cast<const void*>(&record)), kRecordRole);
    }
    if (m_sorted) model()->sort(0);
}

const CSystemFontInfo* CVQFontComboBox::GetSelectedFont() const
{
    const int index = currentIndex();
    if (index < 0) return nullptr;
    return static_cast<const CSystemFontInfo*>(itemData(index, kRecordRole).value<const void*>());
}

// Compares whole names without regard to case: "ARIAL" finds "Arial" but not "Arial Bold". The
// name is converted as in FillFontList, so accented letters match. When nothing is found the
// selection stays; a changed selection is signalled as usual.
bool CVQFontComboBox::SelectFontByName(const std::string& fullName)
{
    const int index = findText(QString::fromStdString(TextCodec::Cp1252ToUtf8(fullName)), Qt::MatchFixedString);
    if (index < 0) return false;
    setCurrentIndex(index);
    return true;
}
