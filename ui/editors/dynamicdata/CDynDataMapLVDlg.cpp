/*
 * Runs the editor for a list-view mapping on a copy held in m_mapping. SetMapping has to succeed
 * before exec, which fills the boxes and the sort list from that copy. While the dialog is open,
 * clicks and list signals lead to UpdateControls, which derives the button flags from the sort
 * type and the current row. A chosen sort type goes into the copy at once, whereas texts and sort
 * rows are gathered in accept. The caller then fetches the result with GetMapping.
 */
#include "ui/editors/dynamicdata/CDynDataMapLVDlg.h"

#include "platform/TextCodec.h"
#include "ui/common/CContextHelp.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/editors/dynamicdata/CDynDataSortListCtrl.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace Ravlin5 {

namespace {

// The preference option that holds the sort list's colour scheme.
constexpr std::int32_t kSchemeOption = 1;

// Converts the box's text to code page 1252, the encoding used for mapping texts, and then folds
// line ends. A carriage return with a following line feed counts as one break, a lone one also as
// one: "a\r\nb\rc" becomes "a\nb\nc".
std::string PlainText(const QTextEdit* box)
{
    // Line breaks are kept as line feeds only.
    std::string text = TextCodec::Utf8ToCp1252(box->toPlainText().toStdString());
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

CDynDataMapLVDlg::CDynDataMapLVDlg(CPreferences* preferences, bool readOnly, QWidget* parent)
    : QDialog(parent), m_preferences(preferences)
{
    setObjectName(QStringLiteral("DynDataMapLVDlg"));
    setWindowTitle(QString::fromLatin1(kCaption));
    new CContextHelp(this, kHelpId);
    // The read-only flag is fixed here for the dialog's life. The editable flag stays off until
    // SetMapping accepts a mapping, so a dialog without one offers no editing.
    m_flags.set(kReadOnly, readOnly);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const char* labels[3] = {"Primary Text (t1 =)", "Secondary Text (t2 =)", "Image (i1 =)"};
    for (int i = 0; i < 3; ++i) {
        m_entries[i] = new QTextEdit(this);
        m_entries[i]->setObjectName(QStringLiteral("Edit%1").arg(1665 + i));
        m_entries[i]->setAcceptRichText(false);
        m_entries[i]->setFixedHeight(48);
        form->addRow(QString::fromLatin1(labels[i]), m_entries[i]);
    }
    layout->addLayout(form);
    auto* sortGroup = new QGroupBox(QStringLiteral("Sort"), this);
    auto* sortLayout = new QHBoxLayout(sortGroup);
    auto* radios = new QVBoxLayout;
    const char* sortTexts[4] = {"None", "Ascending", "Descending", "Advanced"};
    for (int i = 0; i < 4; ++i) {
        m_sortButtons[i] = new QRadioButton(QString::fromLatin1(sortTexts[i]), sortGroup);
        m_sortButtons[i]->setObjectName(QStringLiteral("Radio%1").arg(1661 + i));
        radios->addWidget(m_sortButtons[i]);
        // The clicked signal comes from the user's clicks and not from setChecked, so exec and
        // SetSortType can check a button without running this handler again.
        connect(m_sortButtons[i], &QRadioButton::clicked, this, [this, i] { SetSortType(i); });
    }
    radios->addStretch(1);
    sortLayout->addLayout(radios);
    m_sortList = new CDynDataSortListCtrl(sortGroup);
    sortLayout->addWidget(m_sortList, 1);
    auto* rowButtons = new QVBoxLayout;
    m_add = new QPushButton(QStringLiteral("Add"), sortGroup);
    m_remove = new QPushButton(QStringLiteral("Remove"), sortGroup);
    m_up = new QPushButton(QStringLiteral("Move Up"), sortGroup);
    m_down = new QPushButton(QStringLiteral("Move Down"), sortGroup);
    for (QPushButton* b : {m_add, m_remove, m_up, m_down}) {
        // Push buttons in a QDialog are auto-default, so without this an Enter key could press one
        // of the row buttons.
        b->setAutoDefault(false);
        rowButtons->addWidget(b);
    }
    rowButtons->addStretch(1);
    sortLayout->addLayout(rowButtons);
    layout->addWidget(sortGroup);
    m_queryGroup = new QGroupBox(QStringLiteral("Sort Query"), this);
    auto* queryLayout = new QVBoxLayout(m_queryGroup);
    m_query = new QTextEdit(m_queryGroup);
    m_query->setObjectName(QStringLiteral("Edit1367"));
    m_query->setAcceptRichText(false);
    queryLayout->addWidget(m_query);
    layout->addWidget(m_queryGroup);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Enter in the text boxes makes a line; it never closes the dialog.
    for (QAbstractButton* b : buttons->buttons())
        if (auto* push = qobject_cast<QPushButton*>(b)) push->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDynDataMapLVDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDynDataMapLVDlg::reject);
    layout->addWidget(buttons);

    connect(m_add, &QPushButton::clicked, this, [this] {
        // The handlers test the flag as well as relying on the disabled button, so a row command
        // does nothing when its flag is off.
        if (!m_flags.test(kAdd)) return;
        int at = -1;
        // InsertRow reports the index actually used, and the editor is opened on that row.
        m_sortList->InsertRow(m_sortList->RowCount(), "", &at, true);
        m_sortList->EditRow(at);
        UpdateControls();
    });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        // The row is read before the deletion, because removing an item moves the list's current
        // row.
        const int row = EditedRow();
        if (!m_flags.test(kRemove) || row < 0) return;
        m_sortList->DeleteRow(row);
        // Selects the row that took the deleted one's place, or the new last row. Deleting row 2
        // of three leaves two rows, and min(2, 1) selects row 1; deleting row 0 keeps row 0
        // selected.
        if (m_sortList->RowCount() > 0) m_sortList->setCurrentRow(std::min(row, m_sortList->RowCount() - 1));
        UpdateControls();
    });
    connect(m_up, &QPushButton::clicked, this, [this] {
        if (!m_flags.test(kMoveUp)) return;
        m_sortList->MoveRowUp(EditedRow(), true);
        UpdateControls();
    });
    connect(m_down, &QPushButton::clicked, this, [this] {
        if (!m_flags.test(kMoveDown)) return;
        m_sortList->MoveRowDown(EditedRow(), true);
        UpdateControls();
    });
    // Both signals are needed: the selection can move without a change of rows, and the row count,
    // on which Move Down depends, can change without the current row moving.
    connect(m_sortList, &QListWidget::currentRowChanged, this, [this] { UpdateControls(); });
    connect(m_sortList, &CDynDataSortListCtrl::rowsChanged, this, [this] { UpdateControls(); });
    resize(520, 560);
}

CDynDataMapLVDlg::~CDynDataMapLVDlg() = default;

// Stores a copy of a list-view mapping. A mapping of another type leaves the earlier copy in place
// but turns editing off.
HRESULT CDynDataMapLVDlg::SetMapping(const CQ8DynDataMapping& mapping)
{
    if (mapping.Type() != CQ8DynDataMapping::kTypeListView) {
        m_flags.reset(kEditable);
        return E_INVALIDARG;
    }
    m_mapping = mapping;
    // The mappings handed in here are editable copies.
    m_flags.set(kEditable, !m_flags.test(kReadOnly));
    return S_OK;
}

void CDynDataMapLVDlg::GetMapping(CQ8DynDataMapping* out) const
{
    if (out != nullptr) *out = m_mapping;
}

// Maps entry ids 1 to 3 to array slots 0 to 2, so id 2 gives m_entries[1]. Other ids give null,
// which callers have to test unless they keep to the range.
QTextEdit* CDynDataMapLVDlg::EntryBox(std::int32_t entryId) const
{
    return entryId >= 1 && entryId <= 3 ? m_entries[entryId - 1] : nullptr;
}

int CDynDataMapLVDlg::EditedRow() const { return m_sortList->currentRow(); }

// Loads the copy into the controls and then runs the modal loop. The scheme is set before the rows
// go in, and falls back to 0 without preferences.
int CDynDataMapLVDlg::exec()
{
    m_sortList->Initialise(m_preferences != nullptr ? m_preferences->GetDialogOption(kSchemeOption) : 0);
    for (const auto& [entryId, text] : m_mapping.Entries())
        if (QTextEdit* box = EntryBox(entryId))
            box->setPlainText(QString::fromStdString(TextCodec::Cp1252ToUtf8(text)));
    m_query->setPlainText(QString::fromStdString(TextCodec::Cp1252ToUtf8(m_mapping.Sort().AdvancedQuery())));
    // This has to come before the rows are inserted, since InsertRow decides at that moment
    // whether an item can be edited.
    m_sortList->SetReadOnly(m_flags.test(kReadOnly));
    const int type = m_mapping.Sort().SortType();
    // A stored type outside 1 to 3 shows as "None"; the copy keeps its value until the user clicks
    // a button.
    m_sortButtons[type >= 1 && type <= 3 ? type : 0]->setChecked(true);
    for (const std::string& text : m_mapping.Sort().SortItems()) m_sortList->InsertRow(m_sortList->RowCount(), text, nullptr, false);
    const bool editable = m_flags.test(kEditable) && !m_flags.test(kReadOnly);
    // The text boxes become read-only instead of disabled, so their text can still be selected and
    // copied.
    for (QTextEdit* box : {m_entries[0], m_entries[1], m_entries[2], m_query}) box->setReadOnly(!editable);
    UpdateControls();
    m_entries[0]->setFocus();
    return QDialog::exec();
}

void CDynDataMapLVDlg::SetSortType(int type)
{
    if (type < 0 || type > 3) return;
    if (m_mapping.Sort().SortType() != type) m_mapping.Sort().SetSortTypeValue(type);
    m_sortButtons[type]->setChecked(true);
    UpdateControls();
}

// Recomputes flags, button states and the query box's visibility from the present state, so it can
// be called at any time after construction. Rows can be edited for types 1 and 2, the query for
// type 3. With three rows and row 0 current, Remove and Move Down are on and Move Up is off; on
// row 2, Move Up is on and Move Down is off.
void CDynDataMapLVDlg::UpdateControls()
{
    const bool editable = m_flags.test(kEditable) && !m_flags.test(kReadOnly);
    const int type = m_mapping.Sort().SortType();
    const bool listActive = editable && (type == 1 || type == 2);
    const bool queryVisible = editable && type == 3;
    const int row = EditedRow();
    m_flags.set(kAdd, listActive);
    m_flags.set(kRemove, listActive && row >= 0);
    m_flags.set(kMoveUp, listActive && row > 0);
    m_flags.set(kMoveDown, listActive && row >= 0 && row < m_sortList->RowCount() - 1);
    m_sortList->setEnabled(listActive);
    m_add->setEnabled(m_flags.test(kAdd));
    m_remove->setEnabled(m_flags.test(kRemove));
    m_up->setEnabled(m_flags.test(kMoveUp));
    m_down->setEnabled(m_flags.test(kMoveDown));
    for (QRadioButton* b : m_sortButtons) b->setEnabled(editable);
    m_queryGroup->setVisible(queryVisible);
}

void CDynDataMapLVDlg::accept()
{
    // Text still in an open row editor is not yet in its item, so it has to be committed before
    // the rows are read.
    m_sortList->CommitEdit();
    for (std::int32_t entryId = kPrimaryText; entryId <= kImage; ++entryId)
        m_mapping.SetMapEntry(entryId, PlainText(EntryBox(entryId)));
    // The query and the sort rows are stored whatever the sort type is, so text in a hidden query
    // box is kept too.
    m_mapping.Sort().SetAdvancedQueryValue(PlainText(m_query));
    // The old items are cleared first, otherwise the list's rows would be added behind them. Rows
    // without text are left out.
    m_mapping.Sort().ClearSortItems();
    for (int row = 0; row < m_sortList->RowCount(); ++row) {
        std::string text;
        if (m_sortList->GetRowText(row, &text) == S_OK && !text.empty()) m_mapping.Sort().AddSortItem(text);
    }
    QDialog::accept();
}

void CDynDataMapLVDlg::reject()
{
    // The list's colour scheme is kept only when the dialog is cancelled.
    if (m_preferences != nullptr) m_preferences->SetDialogOption(kSchemeOption, m_sortList->Scheme() != 0);
    QDialog::reject();
}

}  // namespace Ravlin5
