/*
 * Makes, labels and removes the entries both navigator trees share, and carries label edits and
 * the indicated entry out of the view. MakeEntry stores the new entry in the workspace item
 * through SetEntryOf while the entry keeps a raw pointer to the item, so the two have to be
 * separated before either goes away; ForgetEntries and RemoveItem do this in a fixed order. A
 * label edit runs from ArmEdit over the timer to the delegate, which hands the text to
 * OnEndLabelEdit. SetIndicated remembers its arguments so that focusInEvent can send them again.
 */
#include "ui/navigator/tree/CProjectTreeCtrl.h"

#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7PPF.h"
#include "platform/TextCodec.h"
#include "ui/navigator/workspace/CNavController.h"
#include "ui/navigator/workspace/CWIFolder.h"
#include "ui/navigator/workspace/CWIPanel.h"
#include "ui/shell/CQtClipboard.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"

#include <QApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include <cstdio>

namespace {

// One entry of a navigator tree: the workspace item, the image and the flags
// live in the entry itself rather than in the item's list of roles (a tree
// holds tens of thousands of entries).
class CNavTreeEntry : public QStandardItem {
public:
    static constexpr int kImageRole = Qt::UserRole + 2;
    static constexpr int kFlagsRole = Qt::UserRole - 1;  // where QStandardItem keeps its flags

    CNavTreeEntry(const QString& text, CWIBase* item, int image) : QStandardItem(text), m_item(item), m_image(image) {}

    QVariant data(int role) const override
    {
        if (role == CProjectTreeCtrl::kItemRole) return QVariant::fromValue(reinterpret_cast<quintptr>(m_item));
        if (role == kImageRole) return m_image;
        // QStandardItem::flags() reads this role, so answering it from the field is what puts
        // m_flags into effect.
        if (role == kFlagsRole) return static_cast<int>(m_flags);
        return QStandardItem::data(role);
    }
    // The two roles held in fields bypass the base class and so have to announce the change
    // themselves, or the view would not repaint. The workspace item has no branch here: it stays
    // the one given to the constructor.
    void setData(const QVariant& value, int role) override
    {
        if (role == kImageRole) {
            m_image = value.toInt();
            emitDataChanged();
        } else if (role == kFlagsRole) {
            m_flags = Qt::ItemFlags(value.toInt());
            emitDataChanged();
        } else {
            QStandardItem::setData(value, role);
        }
    }
    CWIBase* Item() const { return m_item; }

private:
    CWIBase* m_item;
    int m_image;
    Qt::ItemFlags m_flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
                            Qt::ItemIsDropEnabled;
};

}  // namespace

// The in-place label editor: offered only where the tree allows editing;
// ending the edit hands the text to the tree and writes nothing into the
// entry.
class CNavLabelDelegate : public QStyledItemDelegate {
public:
    explicit CNavLabelDelegate(CProjectTreeCtrl* tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        CWIBase* item = m_tree->GetItemData(index);
        QString text;
        int maximum = 0;
        if (item == nullptr || !m_tree->CanEditLabel(item, &text, &maximum)) return nullptr;
        auto* editor = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
        if (editor == nullptr) return nullptr;
        // The limit goes in before the text, because QLineEdit cuts a text set afterwards to it:
        // with a limit of 59, a label of 70 characters opens as its first 59. A maximum of 0
        // leaves the editor's own limit.
        if (maximum > 0) editor->setMaxLength(maximum);
        editor->setText(text);
        return editor;
    }
    // The text is set once when the editor is made: a change of the entry
    // meanwhile (its marks) does not overwrite what the user typed.
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    // Replaces the base behaviour of writing the text into the model. The text goes back to code
    // page 1252, the form TextOf expects, before the tree turns it into a command.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        CWIBase* item = m_tree->GetItemData(index);
        if (line == nullptr || item == nullptr) return;
        m_tree->OnEndLabelEdit(item, ToCp1252(line->text().toStdString()));
    }

private:
    static std::string ToCp1252(const std::string& utf8) { return TextCodec::Utf8ToCp1252(utf8); }
    CProjectTreeCtrl* m_tree;
};

// Formats outside 6 to 10 give a null string.
QString CProjectTreeCtrl::MimeTypeOfFormat(std::uint32_t format)
{
    switch (format) {
    case 6: return QStringLiteral("application/x-ravlin5-navigator-channel-codes");
    case 7: return QStringLiteral("application/x-ravlin5-navigator-address-codes");
    case 8: return QStringLiteral("application/x-ravlin5-navigator-level-codes");
    // Pages and popup pages travel under the types the design view takes.
    case 9:
    case 10: return QString::fromStdString(CQtClipboard::MimeTypeOf(format));
    default: return {};
    }
}

QString CProjectTreeCtrl::TextOf(const std::string& text)
{
    return QString::fromStdString(TextCodec::Cp1252ToUtf8(text));
}

CProjectTreeCtrl::CProjectTreeCtrl(const Services& services, std::int32_t sourceId, QWidget* parent)
    : QTreeView(parent), m_services(services), m_model(new QStandardItemModel(this)), m_sourceId(sourceId)
{
    if (m_services.navigator != nullptr) {
        m_viewController = m_services.navigator->GetViewController();
        m_docManager = m_services.navigator->GetDocManager();
    }
    setModel(m_model);
    setHeaderHidden(true);
    // Without triggers Qt opens no editor by itself. The timer below passes AllEditTriggers, which
    // makes edit() skip the trigger test while it still honours the entry's editable flag.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new CNavLabelDelegate(this));
    setUniformRowHeights(true);
    m_editTimer.setSingleShot(true);
    connect(&m_editTimer, &QTimer::timeout, this, [this] {
        // The entry is looked up when the time is up, not when the timer was armed, so the edit
        // opens on whichever entry is current by then.
        const QModelIndex current = currentIndex();
        if (current.isValid()) edit(current, QAbstractItemView::AllEditTriggers, nullptr);
    });
    if (m_services.navigator != nullptr) m_services.navigator->Attach(this);
}

CProjectTreeCtrl::~CProjectTreeCtrl()
{
    // The navigator was given this pointer in the constructor, so it has to outlive the tree and
    // drop the observer here.
    if (m_services.navigator != nullptr) m_services.navigator->Detach(this);
}

CWIBase* CProjectTreeCtrl::GetItemData(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != m_model) return nullptr;
    return GetItemData(m_model->itemFromIndex(index));
}

CWIBase* CProjectTreeCtrl::GetItemData(QStandardItem* entry) const
{
    // Every entry of the tree's model is made by MakeEntry.
    return entry == nullptr ? nullptr : static_cast<CNavTreeEntry*>(entry)->Item();
}

QModelIndex CProjectTreeCtrl::IndexOf(const CWIBase* item) const
{
    QStandardItem* entry = EntryOf(item);
    return entry != nullptr ? entry->index() : QModelIndex();
}

QStandardItem* CProjectTreeCtrl::MakeEntry(CWIBase* item, const std::string& text, int image)
{
    auto* entry = new CNavTreeEntry(TextOf(text), item, image);
    SetEntryOf(item, entry);
    return entry;
}

QStandardItem* CProjectTreeCtrl::InsertEntry(CWIBase* item, QStandardItem* parent, int row, const std::string& text,
                                             int image)
{
    QStandardItem* entry = MakeEntry(item, text, image);
    QStandardItem* under = parent != nullptr ? parent : m_model->invisibleRootItem();
    // A row outside the children means append: under a parent with 3 rows, both -1 and 7 become 3,
    // while 0 to 3 are used as given.
    if (row < 0 || row > under->rowCount()) row = under->rowCount();
    under->insertRow(row, entry);
    return entry;
}

void CProjectTreeCtrl::SetImage(QStandardItem* entry, int image)
{
    if (entry != nullptr) entry->setData(image, Qt::UserRole + 2);
}

void CProjectTreeCtrl::ForgetEntries(QStandardItem* entry)
{
    if (entry == nullptr) return;
    // Goes down to the deepest entries first. This must run while both entries and items exist,
    // since each item is reached through its entry; skipping it would leave items pointing at
    // entries the model has deleted.
    for (int r = 0; r < entry->rowCount(); ++r) ForgetEntries(entry->child(r));
    if (CWIBase* item = GetItemData(entry)) SetEntryOf(item, nullptr);
}

void CProjectTreeCtrl::RemoveItem(CWIBase* item)
{
    if (item == nullptr) return;
    if (QStandardItem* entry = EntryOf(item)) {
        // The order matters: the items drop their entry pointers, then the row goes with the
        // entries below it, and last the parent lets go of the item. Removing the item first would
        // leave entries with pointers to a deleted item.
        ForgetEntries(entry);
        QStandardItem* under = entry->parent() != nullptr ? entry->parent() : m_model->invisibleRootItem();
        under->removeRow(entry->row());
    }
    // A project's item has no parent and is not deleted here; it belongs to the navigator
    // controller, which drops it when the project closes.
    if (CWIBase* parent = item->GetParent()) parent->RemoveChild(item);
}

QStandardItem* CProjectTreeCtrl::InsertPanel(CWIPanel* panel)
{
    // Image 21 is used when there is no view controller to ask.
    const int image = m_viewController != nullptr ? m_viewController->GetPanelIconIndex(panel->GetPanelId()) : 21;
    return InsertEntry(panel, nullptr, -1, BuildPanelLabel(panel), image);
}

CWIFolder* CProjectTreeCtrl::InsertFolder(CWIBase* parentItem, const std::string& name, std::int32_t type, bool expand)
{
    QStandardItem* parentEntry = EntryOf(parentItem);
    if (parentItem == nullptr || parentEntry == nullptr) return nullptr;
    std::unique_ptr<CWIFolder> made;
    try {
        made = std::make_unique<CWIFolder>(name, parentItem, type);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The raw pointer is taken before the move, since the parent owns the folder from AddChild on
    // and made is empty afterwards.
    CWIFolder* folder = made.get();
    parentItem->AddChild(std::move(made));
    QStandardItem* entry = InsertEntry(folder, parentEntry, -1, name, 0);
    folder->SetInsertAfter(entry);
    // This opens the parent's entry so that the new folder shows; the folder's own entry is not
    // expanded.
    if (expand) setExpanded(parentEntry->index(), true);
    return folder;
}

// Puts the label together as title, product, size and lock. A locked project "Lobby" of product
// "P10" with several resolutions and a 1024 by 600 screen gives "Lobby [P10 @ 1024x600 - Locked]".
// Parts that cannot be read are left out, down to "Lobby []" without a document manager.
std::string CProjectTreeCtrl::BuildPanelLabel(CWIPanel* panel) const
{
    const std::string title = panel->GetTitle(m_docManager);
    std::string product;
    bool locked = false;
    if (m_docManager != nullptr) {
        const std::int32_t id = panel->GetPanelId();
        VARIANT type;
        if (m_docManager->GetProperty(kPropPanelPanelType, &type, id, 0, 0, 0, -1, 0) >= 0 && type.vt() == VT_BSTR) {
            std::string name = type.bstrVal();
            CQ7PPF record;
            VARIANT productName;
            if (m_docManager->FindPanelType(&name, &record, VARIANT_FALSE) == S_OK &&
                record.GetPanelProductName(&productName, 0) == S_OK && productName.vt() == VT_BSTR)
                product = productName.bstrVal();
            std::int32_t resolutions = 0;
            // The size is added just for a type with more than one resolution, where the product
            // name alone does not tell which one the project uses.
            if (record.CountResolutions(&resolutions, VARIANT_FALSE) == S_OK && resolutions > 1) {
                VARIANT w, h;
                (void)m_docManager->GetProperty(kPropPanelScreenWidth, &w, id, 0, 0, 0, -1, 0);
                (void)m_docManager->GetProperty(kPropPanelScreenHeight, &h, id, 0, 0, 0, -1, 0);
                char size[64];
                std::snprintf(size, sizeof size, " @ %dx%d", w.vt() == VT_I2 ? w.iVal() : w.lVal(),
                              h.vt() == VT_I2 ? h.iVal() : h.lVal());
                product += size;
            }
        }
        VARIANT_BOOL lock = VARIANT_FALSE;
        locked = m_docManager->GetLockEdits(id, &lock) == S_OK && lock != VARIANT_FALSE;
    }
    return title + " [" + product + (locked ? " - Locked]" : "]");
}

void CProjectTreeCtrl::SetIndicated(std::int32_t panelId, std::int32_t level, std::int32_t pageId,
                                    std::int32_t itemClass)
{
    if (m_viewController == nullptr) return;
    CTargID target;
    target.SetPanelID(panelId);
    target.SetLevel(level);
    // The page id goes into the target at the two page levels alone; at other levels the target
    // names the project and the level.
    if (level == CTargID::kLevelPage || level == CTargID::kLevelPopupPage) target.SetPageID(pageId, level);
    // Kept for focusInEvent. With no view controller the method has already returned, so the
    // cached values stay as they were.
    m_cachedPanel = panelId;
    m_cachedLevel = level;
    m_cachedPage = pageId;
    m_cachedClass = itemClass;
    m_viewController->SetNodeKind(itemClass);
    m_viewController->SetSelectionSource(m_sourceId);
    (void)m_viewController->ProcessRequest(VC_HINT_SET_INDICATED, {target}, 0, 0);
}

// Arming again restarts the wait. A second click inside the interval can therefore still disarm
// the timer and count as a double click.
void CProjectTreeCtrl::ArmEdit() { m_editTimer.start(QApplication::doubleClickInterval()); }

void CProjectTreeCtrl::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    // Both trees report to the same view controller, so the one that gets the focus repeats its
    // last indication to become the selection source again. A cached panel of 0 means nothing has
    // been indicated yet.
    if (m_cachedPanel > 0) SetIndicated(m_cachedPanel, m_cachedLevel, m_cachedPage, m_cachedClass);
}
