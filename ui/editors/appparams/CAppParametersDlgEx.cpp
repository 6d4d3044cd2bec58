/*
 * Edits a private copy of a window's parameters by laying four editor widgets over the selected
 * row of the list. SetParameters copies the input, LoadGiven marks the entries the catalogue
 * knows, and a committed text changes the entry owned by the list and reloads the row. m_editRow
 * names the row under the editors, or is -1, and m_busy mutes OnSelectionChanged while rows are
 * added, removed or deselected. The stock list offers catalogue parameters that have no row yet.
 * accept copies the rows into the result; reject leaves it untouched.
 */
#include "ui/editors/appparams/CAppParametersDlgEx.h"

#include "platform/TextCodec.h"
#include "support-libs/q8apps/CAppMarketPlaceProvider.h"
#include "ui/common/CContextHelp.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/editors/appparams/CParameterListCtrl.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace Ravlin5 {

namespace {

// Entry texts are Windows-1252 while Qt works in Unicode, so Q and S convert at the border;
// without them accented letters would be garbled.
QString Q(const std::string& text) { return QString::fromStdString(TextCodec::Cp1252ToUtf8(text)); }
std::string S(const QString& text) { return TextCodec::Utf8ToCp1252(text.toStdString()); }

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

CAppParametersDlgEx::CAppParametersDlgEx(std::string appId, std::int32_t panelId, CAppMarketPlaceProvider* provider,
                                         CPreferences* preferences, QWidget* parent)
    : QDialog(parent), m_appId(std::move(appId)), m_panelId(panelId), m_provider(provider), m_preferences(preferences)
{
    setObjectName(QStringLiteral("AppParametersDlg"));
    new CContextHelp(this, kHelpId);
    setWindowTitle(tr("Edit Parameter List"));
    m_list = new CParameterListCtrl(this);
    m_addUser = new QPushButton(tr("Add &User-Defined Parameter"));
    m_addUser->setObjectName(QStringLiteral("addUserDefined"));
    m_delete = new QPushButton(tr("Delete Parameter"));
    m_delete->setObjectName(QStringLiteral("deleteParameter"));
    m_stockList = new QListWidget;
    m_stockList->setObjectName(QStringLiteral("stockList"));
    m_addStock = new QPushButton(tr("Add &Stock Parameter"));
    m_addStock->setObjectName(QStringLiteral("addStock"));
    // The in-place editors are children of the viewport because PlaceControls positions them with
    // visualRect, which uses viewport coordinates.
    m_nameEditor = new QLineEdit(m_list->viewport());
    m_nameEditor->setObjectName(QStringLiteral("nameEditor"));
    m_typeChooser = new QComboBox(m_list->viewport());
    m_typeChooser->setObjectName(QStringLiteral("typeChooser"));
    m_typeChooser->addItems({QStringLiteral("boolean"), QStringLiteral("integer"), QStringLiteral("string")});
    m_valueChooser = new QComboBox(m_list->viewport());
    m_valueChooser->setObjectName(QStringLiteral("valueChooser"));
    m_valueEditor = new QLineEdit(m_list->viewport());
    m_valueEditor->setObjectName(QStringLiteral("valueEditor"));
    for (QWidget* w : {static_cast<QWidget*>(m_nameEditor), static_cast<QWidget*>(m_typeChooser),
                       static_cast<QWidget*>(m_valueChooser), static_cast<QWidget*>(m_valueEditor)})
        w->hide();

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    auto* rowButtons = new QHBoxLayout;
    rowButtons->addWidget(m_addUser);
    rowButtons->addWidget(m_delete);
    rowButtons->addStretch();
    auto* available = new QGroupBox(tr("Available Parameters"));
    auto* availableLayout = new QVBoxLayout(available);
    availableLayout->addWidget(m_stockList);
    availableLayout->addWidget(m_addStock);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(rowButtons);
    layout->addWidget(available);
    layout->addWidget(buttons);
    resize(620, 480);

    connect(buttons, &QDialogButtonBox::accepted, this, &CAppParametersDlgEx::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAppParametersDlgEx::reject);
    connect(m_addUser, &QPushButton::clicked, this, [this] { AddUserDefined(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteParameter(); });
    connect(m_addStock, &QPushButton::clicked, this, [this] { AddStock(); });
    connect(m_stockList, &QListWidget::itemDoubleClicked, this, [this] { AddStock(); });
    connect(m_stockList, &QListWidget::currentRowChanged, this,
            [this](int row) { m_addStock->setEnabled(row >= 0); });
    connect(m_list, &QTableWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    // editingFinished comes on Enter and also on plain focus loss, so the modified flag decides
    // whether anything was typed; setText clears it, so filling the editor by code does not
    // commit.
    connect(m_nameEditor, &QLineEdit::editingFinished, this, [this] {
        if (m_nameEditor->isModified()) CommitName(m_nameEditor->text());
        m_nameEditor->setModified(false);
    });
    connect(m_valueEditor, &QLineEdit::editingFinished, this, [this] {
        if (m_valueEditor->isModified()) CommitValue(m_valueEditor->text());
        m_valueEditor->setModified(false);
    });
    connect(m_typeChooser, &QComboBox::activated, this, [this](int i) { OnTypeChosen(i); });
    connect(m_valueChooser, &QComboBox::activated, this, [this](int i) { OnValueChosen(i); });
    // Reselect refills the editors from the entry, which drops a text not yet committed; without
    // an edited row it does nothing.
    connect(m_list, &CParameterListCtrl::EscapePressed, this, [this] { Reselect(m_editRow); });

    m_list->Initialise(m_typeChooser->sizeHint().height(),
                       m_preferences ? m_preferences->GetDialogOption(kColourOption) : 1);
    m_addStock->setEnabled(false);
    m_delete->setEnabled(false);
    LoadStock();
}

CAppParametersDlgEx::~CAppParametersDlgEx() = default;

void CAppParametersDlgEx::SetParameters(const std::vector<const CAppParameterEntry*>& given)
{
    m_given.clear();
    // Null pointers are skipped. The copies keep neither choices nor the required flag; LoadGiven
    // asks the catalogue for both.
    for (const CAppParameterEntry* e : given)
        if (e) m_given.push_back(std::make_unique<CAppParameterEntry>(*e));
    LoadGiven();
}

void CAppParametersDlgEx::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The cells get their final geometry only once the dialog is laid out, so editors placed
    // earlier are placed again.
    if (m_editRow >= 0) PlaceControls(m_editRow);
}

void CAppParametersDlgEx::LoadStock()
{
    int count = 0;
    if (!m_provider || m_provider->GetParameterCount(m_appId, &count) != S_OK) return;
    for (int i = 0; i < count; ++i) {
        std::map<int, VARIANT> fields;
        // Field numbers are single bits: they are OR-ed into the request and used alone as keys of
        // the returned map, here 1 for the name, 2 for the type code and 4 for the value text. The
        // first failed or wrongly typed parameter ends the loop, and those read before it stay.
        if (m_provider->GetParameterFields(m_appId, i, 1 | 2 | 4, &fields) != S_OK) break;
        if (fields[1].vt() != VT_BSTR || fields[2].vt() != VT_I2 || fields[4].vt() != VT_BSTR) break;
        auto entry = std::make_unique<CAppParameterEntry>(fields[1].bstrVal(), fields[2].iVal(), fields[4].bstrVal());
        entry->userDefined = 0;
        m_stock.push_back(std::move(entry));
    }
}

void CAppParametersDlgEx::LoadGiven()
{
    // Removing and adding rows can move the table's selection; m_busy keeps OnSelectionChanged
    // from editing a half-built list.
    m_busy = true;
    while (m_list->Count() > 0) m_list->RemoveEntry(0);
    for (const auto& given : m_given) {
        auto entry = std::make_unique<CAppParameterEntry>(*given);
        const int type = entry->TypeCode();
        // Only an entry the catalogue confirms by name and type becomes a stock row with choices
        // and the required rule; another keeps its own user-defined flag, and its value stays
        // optional.
        if (m_provider && m_provider->IsParameterOfType(m_appId, entry->name, type)) {
            entry->userDefined = 0;
            m_provider->GetParameterStringValues(m_appId, entry->name, &entry->keys, &entry->keyToValue,
                                                 &entry->valueToKey);
            entry->valueRequired = m_provider->IsParameterValueRequired(m_appId, entry->name) ? 1 : 0;
        }
        m_list->AddEntry(std::move(entry), m_list->Count(), false);
    }
    m_busy = false;
    if (m_list->Count() > 0) Reselect(0);
    RefreshStockList();
}

void CAppParametersDlgEx::RefreshStockList()
{
    m_stockList->clear();
    // m_stockRows runs parallel to the visible stock list, so AddStock can use the list's row as
    // an index; both are rebuilt together.
    m_stockRows.clear();
    for (const auto& stock : m_stock) {
        // The comparison ignores case and outer blanks, so a user-defined row named "speed" also
        // hides a stock "Speed".
        if (m_list->FindByName(stock->name) >= 0) continue;
        m_stockRows.push_back(std::make_unique<CAppParameterEntry>(*stock));
        auto* item = new QListWidgetItem(Q(stock->name), m_stockList);
        item->setToolTip(Q(m_provider ? m_provider->GetParameterInfo(m_appId, stock->name) : ""));
    }
    if (m_stockRows.empty())
        m_addStock->setEnabled(false);
    else
        m_stockList->setCurrentRow(0);
}

void CAppParametersDlgEx::OnSelectionChanged()
{
    if (m_busy) return;
    const int selected = m_list->GetFirstSelected();
    if (m_editRow >= 0 && m_editRow != selected) StopEditing();
    if (selected >= 0 && m_editRow < 0) StartEditing(selected);
}

void CAppParametersDlgEx::StopEditing()
{
    m_list->ShowEntry(m_editRow);  // writes back the entry's name and value
    // Reset before the editors are hidden: hiding one that has the focus can emit editingFinished,
    // and the commit it starts then finds no entry at row -1 and changes nothing.
    m_editRow = -1;
    for (QWidget* w : {static_cast<QWidget*>(m_nameEditor), static_cast<QWidget*>(m_typeChooser),
                       static_cast<QWidget*>(m_valueChooser), static_cast<QWidget*>(m_valueEditor)})
        w->hide();
    m_nameEditor->setModified(false);
    m_valueEditor->setModified(false);
    m_delete->setEnabled(false);
}

void CAppParametersDlgEx::StartEditing(int row)
{
    CAppParameterEntry* e = m_list->Entry(row);
    if (!e) return;
    m_editRow = row;
    const bool user = e->userDefined != 0;
    m_nameEditor->setVisible(user);
    m_typeChooser->setVisible(user);
    m_nameEditor->setText(Q(e->name));
    m_nameEditor->selectAll();
    m_nameEditor->setModified(false);
    m_typeChooser->setCurrentIndex(e->TypeCode() == CAppParameterEntry::kInteger ? 1
                                   : e->TypeCode() == CAppParameterEntry::kString ? 2
                                                                                  : 0);
    const bool boolean = e->value.vt() == VT_BOOL;
    // Booleans and values with choices use the chooser, others the text editor. Both lie over the
    // same cell, so just one of them is made visible.
    const bool chooser = boolean || e->HasChoices();
    m_valueChooser->setVisible(chooser);
    m_valueEditor->setVisible(!chooser);
    if (chooser) {
        m_valueChooser->clear();
        if (boolean) {
            m_valueChooser->addItems({QStringLiteral("false"), QStringLiteral("true")});
            m_valueChooser->setCurrentIndex(e->value.boolVal() != VARIANT_FALSE ? 1 : 0);
        } else {
            for (const std::string& key : e->keys) m_valueChooser->addItem(Q(key));
            m_valueChooser->setCurrentText(Q(e->ShownValueText()));
        }
    } else {
        m_valueEditor->setText(Q(e->ValueText()));
        m_valueEditor->selectAll();
        m_valueEditor->setModified(false);
    }
    m_delete->setEnabled(user || !e->valueRequired);
    PlaceControls(row);
}

void CAppParametersDlgEx::PlaceControls(int row)
{
    const auto cell = [this, row](int column) {
        QRect r = m_list->visualRect(m_list->model()->index(row, column));
        return QRect(r.left() + 1, r.top(), r.width() - 2, r.height() - 1);
    };
    m_nameEditor->setGeometry(cell(CParameterListCtrl::kName));
    m_typeChooser->setGeometry(cell(CParameterListCtrl::kType));
    m_valueChooser->setGeometry(cell(CParameterListCtrl::kValue));
    m_valueEditor->setGeometry(cell(CParameterListCtrl::kValue));
}

// Reloads the row into the editors even when it is already selected. The selection is first
// cleared under m_busy, since selecting a selected row sends no signal; then the old editing
// stops, and the new selection starts it again through OnSelectionChanged.
void CAppParametersDlgEx::Reselect(int row)
{
    if (row < 0 || row >= m_list->Count()) return;
    m_busy = true;
    m_list->clearSelection();
    m_busy = false;
    if (m_editRow >= 0) StopEditing();
    m_list->setCurrentCell(row, 0);
    m_list->selectRow(row);
    if (m_editRow < 0) StartEditing(row);
}

void CAppParametersDlgEx::CommitName(const QString& text)
{
    const int row = m_editRow;
    CAppParameterEntry* e = m_list->Entry(row);
    if (!e || !e->userDefined) return;
    // Only exact duplicates on other rows count, so retyping the row's own name or changing its
    // case is accepted. Reselect then shows whatever name the entry holds.
    const std::string name = S(text);
    // An empty name or another row's name puts the old one back.
    if (!name.empty() && !m_list->HasExactName(name, row)) e->name = name;
    Reselect(row);
}

void CAppParametersDlgEx::CommitValue(const QString& text)
{
    const int row = m_editRow;
    CAppParameterEntry* e = m_list->Entry(row);
    if (!e) return;
    const std::string value = S(text);
    if (e->value.vt() == VT_I4) {
        // The text must survive the round trip through LeadingInteger: "42" is taken, while "007"
        // comes back as "7", "12ab" as "12" and an empty text as "0", so these are refused and
        // Reselect restores the old value.
        const bool refused = (value.empty() && e->valueRequired) ||
                             value != std::to_string(CAppParameterEntry::LeadingInteger(value));
        if (!refused) e->value = VARIANT::I4(CAppParameterEntry::LeadingInteger(value));
    } else if (e->value.vt() == VT_BSTR) {
        if (!(value.empty() && e->valueRequired)) e->value = VARIANT::Bstr(value);
    }
    Reselect(row);
}

void CAppParametersDlgEx::OnTypeChosen(int index)
{
    CAppParameterEntry* e = m_list->Entry(m_editRow);
    if (!e || !e->userDefined) return;
    // A new type starts from 0, an empty text or false; the old value is not converted. Reselect
    // is needed because the value cell may switch between text editor and chooser.
    e->value = index == 1 ? VARIANT::I4(0) : index == 2 ? VARIANT::Bstr("") : VARIANT::Bool(false);
    Reselect(m_editRow);
}

void CAppParametersDlgEx::OnValueChosen(int index)
{
    CAppParameterEntry* e = m_list->Entry(m_editRow);
    if (!e || index < 0) return;
    const std::string shown = S(m_valueChooser->itemText(index));
    if (e->value.vt() == VT_BOOL) {
        e->value = VARIANT::Bool(shown == "true");
    } else if (e->HasChoices()) {
        // The chooser shows keys, but the entry stores the value behind the key; for an integer
        // parameter a stored text "5" becomes the number 5.
        const auto it = e->keyToValue.find(shown);
        const std::string stored = it != e->keyToValue.end() ? it->second : shown;
        e->value = e->value.vt() == VT_I4 ? VARIANT::I4(CAppParameterEntry::LeadingInteger(stored))
                                          : VARIANT::Bstr(stored);
    }
    m_list->ShowEntry(m_editRow);
}

void CAppParametersDlgEx::AddUserDefined()
{
    std::string name = kBaseName;
    // Tries "Parameter Name", then "Parameter Name (2)", "Parameter Name (3)" and so on until no
    // row has exactly that name.
    for (int n = 2; m_list->HasExactName(name); ++n) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, " (%d)", n);
        name = std::string(kBaseName) + suffix;
    }
    auto entry = std::make_unique<CAppParameterEntry>(name, VARIANT::I4(0));
    const int row = m_list->Count();
    m_busy = true;
    m_list->AddEntry(std::move(entry), row, false);
    m_busy = false;
    Reselect(row);
    m_list->setFocus();
}

void CAppParametersDlgEx::AddStock()
{
    const int stockRow = m_stockList->currentRow();
    if (stockRow < 0 || stockRow >= static_cast<int>(m_stockRows.size()) || !m_provider) {
        QApplication::beep();
        return;
    }
    // A reference into m_stockRows, which RefreshStockList clears, so that call must come after
    // the last use of source.
    const CAppParameterEntry& source = *m_stockRows[static_cast<std::size_t>(stockRow)];
    auto entry = std::make_unique<CAppParameterEntry>(Trimmed(source.name), source.value);
    int index = -1;
    std::map<int, VARIANT> fields;
    // Index and fields are read again from the catalogue; if a call fails or a field has an
    // unexpected type, nothing is added and the stock list is rebuilt. Field 16 tells whether a
    // value is required.
    if (m_provider->GetParameterIndex(m_appId, entry->name, &index) != S_OK ||
        m_provider->GetParameterFields(m_appId, index, 2 | 4 | 16, &fields) != S_OK || fields[2].vt() != VT_I2 ||
        fields[4].vt() != VT_BSTR || fields[16].vt() != VT_BOOL) {
        RefreshStockList();
        return;
    }
    CAppParameterEntry typed(source.name, fields[2].iVal(), fields[4].bstrVal());
    // The trimmed name served only the index lookup; the row gets the name as the catalogue spells
    // it.
    entry->name = source.name;
    entry->value = typed.value;
    entry->userDefined = 0;
    entry->valueRequired = fields[16].boolVal() != VARIANT_FALSE ? 1 : 0;
    m_provider->GetParameterStringValues(m_appId, entry->name, &entry->keys, &entry->keyToValue, &entry->valueToKey);
    const int row = m_list->Count();
    m_busy = true;
    m_list->AddEntry(std::move(entry), row, false);
    m_busy = false;
    Reselect(row);
    RefreshStockList();
}

void CAppParametersDlgEx::DeleteParameter()
{
    const int row = m_editRow;
    CAppParameterEntry* e = m_list->Entry(row);
    if (!e || (!e->userDefined && e->valueRequired)) return;
    // Read now, because RemoveEntry destroys the entry that e points to.
    const bool stock = !e->userDefined;
    // Must precede the removal: StopEditing refreshes row m_editRow, which would afterwards be the
    // next entry or none.
    StopEditing();
    m_busy = true;
    m_list->RemoveEntry(row);
    m_busy = false;
    // The row that moved up is edited next, or else the new last one: removing row 3 of rows 0 to
    // 3 selects row 2.
    if (m_list->Count() > 0) Reselect(std::min(row, m_list->Count() - 1));
    if (stock) RefreshStockList();
}

// Runs on OK and on Cancel, so a scheme toggled in the list is kept either way.
void CAppParametersDlgEx::StoreColourOption()
{
    if (!m_preferences) return;
    // Kept for the next run too.
    m_preferences->SetDialogOption(kColourOption, m_list->ColourScheme() != 0);
    m_preferences->PersistDialogOptions();
}

void CAppParametersDlgEx::accept()
{
    // A text still in an editor counts, as Enter would have committed it.
    if (m_nameEditor->isVisible() && m_nameEditor->isModified()) CommitName(m_nameEditor->text());
    if (m_valueEditor->isVisible() && m_valueEditor->isModified()) CommitValue(m_valueEditor->text());
    m_result.clear();
    // The copy constructor leaves out the choices and the required flag, so the result carries
    // only name, value and user-defined flag.
    for (int r = 0; r < m_list->Count(); ++r) m_result.push_back(std::make_unique<CAppParameterEntry>(*m_list->Entry(r)));
    StoreColourOption();
    QDialog::accept();
}

void CAppParametersDlgEx::reject()
{
    StoreColourOption();
    QDialog::reject();
}

}  // namespace Ravlin5
