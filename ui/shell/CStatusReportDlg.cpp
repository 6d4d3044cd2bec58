/*
 * Shows result records as rows in two lists and leads from a row to its page or button. FillFrom
 * prepares a list and passes each text to AddRecord, which parses it, inserts a row carrying the
 * parsed item and lets wide texts widen their columns. A double-click runs GoToItem, which asks
 * the document manager whether the target exists and then sends requests to the view controller.
 * The panel id must be set before filling, since each item keeps its own copy.
 */
#include "ui/shell/CStatusReportDlg.h"

#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/TextCodec.h"
#include "ui/viewctl/CTargID.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString FromText(const std::string& text) { return QString::fromStdString(TextCodec::Cp1252ToUtf8(text)); }

// A row that owns the record it shows.
class CReportRow : public QTreeWidgetItem {
public:
    explicit CReportRow(CStatusReportItem item) : m_item(std::move(item)) {}
    const CStatusReportItem& Item() const { return m_item; }

private:
    CStatusReportItem m_item;
};

QTreeWidget* MakeList(QWidget* parent, const QString& name, QLabel* label)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows must stay in the order of insertion; sorting would override the index AddRecord asks
    // for.
    list->setSortingEnabled(false);
    // There are no columns and no header until PrepareList first runs, so an unfilled list is a
    // blank box.
    list->setColumnCount(0);
    list->setHeaderHidden(true);
    // Makes the label's mnemonic (Alt+E or Alt+W) move the focus to the list.
    label->setBuddy(list);
    return list;
}

}  // namespace

CStatusReportDlg::CStatusReportDlg(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("StatusReport"));
    setWindowTitle(QStringLiteral("Errors & Warnings Report"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Results"), this);
    auto* inner = new QVBoxLayout(group);
    auto* errorsLabel = new QLabel(QStringLiteral("&Errors"), group);
    m_errors = MakeList(group, QStringLiteral("Errors"), errorsLabel);
    auto* warningsLabel = new QLabel(QStringLiteral("&Warnings"), group);
    m_warnings = MakeList(group, QStringLiteral("Warnings"), warningsLabel);
    inner->addWidget(errorsLabel);
    inner->addWidget(m_errors);
    inner->addWidget(warningsLabel);
    inner->addWidget(m_warnings);
    layout->addWidget(group);
    layout->addWidget(new QLabel(QStringLiteral("Double-clicking on any item will place the focus on the item "
                                                "selected.  You may then move the dialog out of the way and edit "
                                                "the item."),
                                 this));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Until you close this panel file,  you may recall this dialog by "
                                                "selecting the Errors and Warnings item from the View menu."),
                                 this),
                      1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(ok);
    layout->addLayout(bottom);
    for (QTreeWidget* list : {m_errors, m_warnings})
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this, list] { GoToItem(list); });
    resize(680, 450);
}

CStatusReportDlg::~CStatusReportDlg() = default;

void CStatusReportDlg::PrepareList(QTreeWidget* list)
{
    // A list with rows already has its columns, so only the rows are removed and the widths they
    // have grown to survive the refill.
    if (list == nullptr) return;
    if (list->topLevelItemCount() != 0) {
        list->clear();
        return;
    }
    list->setColumnCount(4);
    list->setHeaderLabels({QStringLiteral("Page"), QStringLiteral("Level"), QStringLiteral("State"),
                           QStringLiteral("Description")});
    list->setHeaderHidden(false);
    for (int c = 0; c < 4; ++c) list->setColumnWidth(c, kColumnWidths[c]);
}

int CStatusReportDlg::AddRecord(QTreeWidget* list, int index, const std::string& record)
{
    if (list == nullptr) return -1;
    CStatusReportItem item;
    // Parsing comes before the row is allocated, so a bad record leaves nothing to clean up.
    if (!CStatusReportItem::ParseRecord(record, m_panelId, &item)) return -1;
    auto* row = new CReportRow(item);
    row->setText(0, FromText(item.name));
    row->setText(1, FromText(item.levelText));
    row->setText(2, item.stateNumber != 0 ? FromText(item.stateText) : QStringLiteral("n/a"));
    row->setText(3, FromText(item.description));
    // Skipped records let the index run ahead of the rows. If the second of three records does not
    // parse, the third arrives with index 2 while the list holds one row, and it is inserted at 1.
    // Qt does not insert a row past the end.
    const int at = std::clamp(index, 0, list->topLevelItemCount());
    list->insertTopLevelItem(at, row);
    // Must follow the insertion, because resizeColumnToContents measures rows that are in the
    // list.
    ApplyWidthRule(list, row);
    return at;
}

void CStatusReportDlg::ApplyWidthRule(QTreeWidget* list, QTreeWidgetItem* row)
{
    // The maxima are the dialog's, shared by both lists: a column is only
    // auto-sized for a text wider than all measured before in either list.
    const QFontMetrics metrics(list->font());
    for (int c = 0; c < 4; ++c) {
        const int width = metrics.horizontalAdvance(row->text(c));
        // For the 300-pixel Description column, a 280-pixel text only raises the maximum, a
        // 320-pixel text then resizes the column, and a later one of 310 is skipped here.
        if (width <= m_columnMaxima[static_cast<std::size_t>(c)]) continue;
        m_columnMaxima[static_cast<std::size_t>(c)] = width;
        if (width > kColumnWidths[c]) list->resizeColumnToContents(c);
    }
}

void CStatusReportDlg::FillFrom(QTreeWidget* list, const VARIANT& records)
{
    PrepareList(list);
    // The list has been emptied by now, so a value of another type still removes the old rows.
    if (records.vt() != (VT_ARRAY | VT_BSTR) || records.parray() == nullptr) return;
    const SAFEARRAY& array = *records.parray();
    for (std::size_t i = 0; i < array.ElementCount(); ++i) AddRecord(list, static_cast<int>(i), array.At(i).bstrVal());
}

// The cast gives null both for a null row and for one that is not a CReportRow. The item belongs
// to the row, so the pointer is good only until the row is deleted.
const CStatusReportItem* CStatusReportDlg::ItemOf(const QTreeWidgetItem* row)
{
    const auto* reportRow = dynamic_cast<const CReportRow*>(row);
    return reportRow != nullptr ? &reportRow->Item() : nullptr;
}

void CStatusReportDlg::GoToItem(QTreeWidget* list)
{
    if (list == nullptr) return;
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty()) return;
    const CStatusReportItem* item = ItemOf(selected.front());
    // A record with object id 0 names no page to open, so it gets the beep instead of a message.
    if (item == nullptr || item->objectId < 1 || item->panelId < 1 || m_docManager == nullptr ||
        m_viewController == nullptr) {
        if (beep) beep();
        else QApplication::beep();
        return;
    }
    // Only the presence of a value matters, not the value itself. The panel can be edited while
    // the report is open, so a record may outlast its button or page.
    VARIANT value;
    if (item->buttonId > 0)
        m_docManager->GetProperty(kPropButtonLeft, &value, item->panelId, item->objectId, item->buttonId, 0, -1, 0);
    else
        m_docManager->GetProperty(kPropPageName, &value, item->panelId, item->objectId, 0, 0, -1, 0);
    if (value.IsEmpty()) {
        const std::string text = "The selected item does not contain a reference to a valid button or page";
        if (showMessage) showMessage(text);
        else QMessageBox::information(this, windowTitle(), FromText(text));
        return;
    }
    const CViewController::Targets targets{CTargID(item->panelId, item->objectId, item->buttonId)};
    // The page is opened first, so that the selection request finds it open. A record with button
    // id 0 clears the page's selection instead of selecting a button.
    m_viewController->ProcessRequest(VC_HINT_OPEN_OR_ACTIVATE_PAGE, targets, 0, 0);
    m_viewController->ProcessRequest(item->buttonId != 0 ? VC_HINT_CHANGE_SELECTIONS : VC_HINT_CLEAR_PAGE_SELECTION,
                                     targets, 0, 0);
}

// The OK button's accept and Escape's reject both arrive here. QDialog::done is deliberately not
// called, so the window is not hidden. The owner may destroy it during the emit, so no member may
// be touched afterwards.
void CStatusReportDlg::done(int result)
{
    // Modeless: the owner destroys the window when told.
    setResult(result);
    emit Closed();
}

void CStatusReportDlg::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps Qt from closing the window itself; what happens next is left to the
    // receiver of Closed.
    event->ignore();
    emit Closed();
}
