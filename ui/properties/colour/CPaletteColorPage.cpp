/*
 * Keeps five views of one palette entry in step: the grid, the details list, the number field with
 * its spin arrows, the name and the dialog's swatch. m_entryNumber is the shared state and counts
 * from 1, while the grid and the document's properties count from 0. A change in the grid or the
 * number field flows through OnGridChanged(), one in the list through OnRowSelected(), and both
 * finish in ShowFields(). m_updating stops the number field from answering its own updates, and
 * m_ready holds back user reactions and saving until OnInitDialog() is done.
 */
#include "ui/properties/colour/CPaletteColorPage.h"

#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/TextCodec.h"
#include "platform/settings/CSettingsStore.h"
#include "ui/common/CAppProfile.h"
#include "ui/common/controls/CMenuButton.h"
#include "ui/properties/colour/CAlphaColorPickerCtrl.h"
#include "ui/properties/colour/CColorSpace.h"
#include "ui/properties/colour/CPaletteListCtrl.h"
#include "ui/properties/colour/CQ8ColorDialog.h"

#include <QActionGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace Ravlin5 {

namespace {

// One opener shared by all pages. As a function-local static it is built on first use, so it can
// be registered at any point of start-up.
CPaletteColorPage::PaletteEditorOpener& Opener()
{
    static CPaletteColorPage::PaletteEditorOpener opener;
    return opener;
}

std::uint32_t ReadSetting(const char* name, std::uint32_t fallback)
{
    CSettingsStore* store = CAppProfile::GetStore();
    if (store == nullptr) return fallback;
    std::uint32_t value = fallback;
    // A failed read returns the fallback and ignores whatever may have been put into value.
    if (store->GetDword(SettingsHive::CurrentUser, CAppProfile::SectionKey(CPaletteColorPage::kSettingsSection), name,
                        &value) != S_OK)
        return fallback;
    return value;
}

void WriteSetting(const char* name, std::uint32_t value)
{
    if (CSettingsStore* store = CAppProfile::GetStore())
        store->SetDword(SettingsHive::CurrentUser, CAppProfile::SectionKey(CPaletteColorPage::kSettingsSection), name,
                        value);
}

}  // namespace

void CPaletteColorPage::SetPaletteEditorOpener(PaletteEditorOpener opener) { Opener() = std::move(opener); }

CPaletteColorPage::CPaletteColorPage(CQ8ColorDialog* dialog)
    : CRVLPropertyPage(dialog), m_dialog(dialog), m_grid(new CAlphaColorPickerCtrl(this)),
      m_list(new CPaletteListCtrl(this)), m_index(new QLineEdit(this)), m_spin(new QSpinBox(this)),
      m_name(new QLineEdit(this)), m_view(new CMenuButton(this)), m_edit(new QPushButton(QStringLiteral("Edit Palette..."), this)),
      m_viewMenu(new QMenu(this))
{
    m_grid->setObjectName(QStringLiteral("Palette"));
    m_grid->setMinimumSize(240, 220);
    m_list->setObjectName(QStringLiteral("Details"));
    m_list->SetDocuments(dialog->GetDocuments());
    m_index->setObjectName(QStringLiteral("Index"));
    // Wider than the range of entries on purpose of the check in OnIndexChanged(): 300 can be
    // entered here and is then answered with the range message.
    m_index->setValidator(new QIntValidator(0, 99999, m_index));
    m_index->setFixedWidth(50);
    // Narrow enough to leave just the arrows; the number itself is shown and typed in m_index
    // beside it.
    m_spin->setFixedWidth(18);
    m_spin->setFocusPolicy(Qt::NoFocus);
    m_name->setObjectName(QStringLiteral("Name"));
    m_name->setReadOnly(true);
    m_view->setText(QStringLiteral("&View"));
    m_view->setObjectName(QStringLiteral("View"));
    m_edit->setObjectName(QStringLiteral("Edit Palette"));

    m_stack = new QStackedLayout;
    m_stack->addWidget(m_grid);
    m_stack->addWidget(m_list);
    auto* fields = new QGridLayout;
    auto* indexLabel = new QLabel(QStringLiteral("Index:"), this);
    indexLabel->setBuddy(m_index);
    auto* nameLabel = new QLabel(QStringLiteral("Name:"), this);
    fields->addWidget(indexLabel, 0, 0);
    auto* index = new QHBoxLayout;
    index->setSpacing(0);
    index->addWidget(m_index);
    index->addWidget(m_spin);
    index->addStretch(1);
    fields->addLayout(index, 0, 1);
    fields->addWidget(nameLabel, 1, 0);
    fields->addWidget(m_name, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_view);
    buttons->addStretch(1);
    buttons->addWidget(m_edit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Palette"), this));
    layout->addLayout(m_stack, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(m_grid, &CColorPickerCtrl::colorChanged, this, [this] { OnGridChanged(); });
    connect(m_list, &CPaletteListCtrl::rowSelected, this, [this] { OnRowSelected(); });
    connect(m_index, &QLineEdit::textChanged, this, [this] { OnIndexChanged(); });
    // An arrow click only writes the text; the resulting textChanged runs OnIndexChanged(), so
    // typing and stepping share one path. The comparison avoids a rewrite when the text already
    // agrees.
    connect(m_spin, &QSpinBox::valueChanged, this, [this](int v) {
        if (m_index->text() != QString::number(v)) m_index->setText(QString::number(v));
    });
    connect(m_view, &QPushButton::clicked, this, [this] { SetViewStyle(m_view->GetChosenCommand()); });
    connect(m_edit, &QPushButton::clicked, this, [this] {
        if (!Opener()) return;
        const std::int32_t panel = m_dialog->GetPanelId();
        // The editor is given a number within 1..256 in every case; anything else becomes entry 1.
        const int entry = m_entryNumber >= 1 && m_entryNumber <= 256 ? m_entryNumber : 1;
        Opener()(this, panel, entry);
    });
}

CPaletteColorPage::~CPaletteColorPage()
{
    // A page that was never initialised still holds its default view 0 and would overwrite the
    // stored settings. The list can still be read here because child widgets are destroyed later,
    // by the base class destructor.
    if (m_ready) SaveSettings();
}

void CPaletteColorPage::SaveSettings()
{
    WriteSetting(kViewStyleValue, static_cast<std::uint32_t>(m_viewStyle));
    WriteSetting(kSortColumnValue, static_cast<std::uint32_t>(m_list->GetSortColumn()));
    WriteSetting(kSortAscendingValue, m_list->IsSortAscending() ? 1u : 0u);
}

void CPaletteColorPage::OnInitDialog()
{
    const std::uint32_t view = ReadSetting(kViewStyleValue, kViewGrid);
    std::uint32_t column = ReadSetting(kSortColumnValue, 0);
    // A stored column other than 0, 1 or 2 falls back to the first one.
    if (column > 2) column = 0;
    const std::uint32_t ascending = ReadSetting(kSortAscendingValue, 0);

    m_grid->SetType(CColorPickerCtrl::PALETTE);
    m_grid->SetUseAlpha(m_dialog->HasOpacity());
    QAction* grid = m_viewMenu->addAction(QStringLiteral("Color Grid"));
    grid->setData(kViewGrid);
    QAction* details = m_viewMenu->addAction(QStringLiteral("Details"));
    details->setData(kViewDetails);
    auto* group = new QActionGroup(m_viewMenu);
    for (QAction* a : {grid, details}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    m_view->SetMenu(m_viewMenu);
    // m_viewStyle starts at 0, which is neither view, so this call takes effect for the grid as
    // well. A stored value such as 7 gives the grid.
    SetViewStyle(view == kViewDetails ? kViewDetails : kViewGrid);
    m_list->Sort(static_cast<int>(column), ascending != 0);
    // Raises the spin box from its initial 0 to 1, which writes "1" into the number field.
    // OnIndexChanged() ignores that because m_ready is still false.
    m_spin->setRange(1, 256);
    m_edit->setEnabled(static_cast<bool>(Opener()));
    LoadPalette();
    // Set last, so that filling the controls above does not count as input from the user.
    m_ready = true;
}

void CPaletteColorPage::SetViewStyle(int kind)
{
    // The menu's commands are these same two numbers; any other value, or the view already shown,
    // changes nothing.
    if ((kind != kViewGrid && kind != kViewDetails) || kind == m_viewStyle) return;
    m_viewStyle = kind;
    m_stack->setCurrentWidget(kind == kViewGrid ? static_cast<QWidget*>(m_grid) : m_list);
    for (QAction* a : m_viewMenu->actions()) a->setChecked(a->data().toInt() == kind);
}

// Reads the panel's palette into the grid and the list and selects the current entry again. If
// there is no document manager or the read fails, it returns before touching either control, so
// they keep their earlier content.
HRESULT CPaletteColorPage::LoadPalette()
{
    CQ7DocManager* documents = m_dialog->GetDocuments();
    if (documents == nullptr) return E_UNEXPECTED;
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    const HRESULT hr = documents->GetPaletteEntries(m_dialog->GetPanelId(), 0, &entries);
    if (hr != S_OK) return hr;
    std::vector<std::uint32_t> colours;
    for (const auto& e : entries) colours.push_back(e.second);
    m_grid->SetPaletteColors(colours);
    m_grid->SelectPaletteIndex(m_entryNumber - 1);
    m_list->Fill(m_dialog->GetPanelId(), 0, m_dialog->HasOpacity());
    m_list->SelectRow(m_entryNumber, true);
    // Brings the name, the swatch and the number field in line with the newly loaded colours.
    OnGridChanged();
    return S_OK;
}

void CPaletteColorPage::ShowSelected()
{
    m_grid->SelectPaletteIndex(m_entryNumber - 1);
    m_list->SelectRow(m_entryNumber, true);
    OnGridChanged();
}

void CPaletteColorPage::SelectIndex(int entryNumber)
{
    if (entryNumber < 1 || entryNumber > 256) return;
    m_entryNumber = entryNumber;
    // Before the page is initialised only the number is kept; LoadPalette() selects it later.
    if (m_ready) ShowSelected();
}

// Takes the grid as the source and carries its selection to the others: grid index 41 becomes
// entry 42. Callers therefore have to select in the grid first, since m_entryNumber is overwritten
// from it here.
void CPaletteColorPage::OnGridChanged()
{
    const int index = m_grid->GetSelectedPaletteIndex();
    m_entryNumber = index + 1;
    m_list->SelectRow(m_entryNumber, true);
    VARIANT name;
    if (CQ7DocManager* documents = m_dialog->GetDocuments())
        documents->GetProperty(kPropPaletteName, &name, m_dialog->GetPanelId(), 0, 0, 0, index & 0xFF, 0);
    // The name is stored in code page 1252, but QString::fromStdString expects UTF-8. Anything
    // other than a string leaves the field empty.
    m_name->setText(name.vt() == VT_BSTR ? QString::fromStdString(TextCodec::Cp1252ToUtf8(name.bstrVal())) : QString());
    if (CAlphaColorPickerCtrl* swatch = m_dialog->GetSwatch()) {
        swatch->SetRGB(m_grid->GetRGB());
        // The grid's opacity runs from 0 to 1 and the swatch's from 0 to 255; adding 0.5 rounds,
        // so 0.5 becomes 128.
        swatch->SetOpacity(std::clamp(static_cast<int>(m_grid->GetOpacity() * 255.0 + 0.5), 0, 255));
    }
    ShowFields();
}

// The counterpart of OnGridChanged() with the list as the source: colour and name come from the
// selected row, and the grid follows. With no entry selected, nothing changes.
void CPaletteColorPage::OnRowSelected()
{
    std::string name;
    std::uint32_t value = 0;
    const int n = m_list->GetSelectedEntry(&name, &value);
    if (n < 1) return;
    m_entryNumber = n;
    if (CAlphaColorPickerCtrl* swatch = m_dialog->GetSwatch()) {
        swatch->SetRGB(value & 0xFFFFFFu);
        swatch->SetOpacity(m_dialog->HasOpacity() ? CColorSpace::Alpha(value) : 255);
    }
    m_grid->SelectPaletteIndex(n - 1);
    m_name->setText(QString::fromStdString(TextCodec::Cp1252ToUtf8(name)));
    ShowFields();
}

void CPaletteColorPage::ShowFields()
{
    // The old value is put back at the end instead of false, because OnIndexChanged() reaches this
    // method with the flag already set and still needs it afterwards.
    const bool was = m_updating;
    m_updating = true;
    // A text such as "042" is rewritten as "42", while one that already matches is left alone,
    // which keeps the cursor where the user is typing.
    if (m_index->text() != QString::number(m_entryNumber)) m_index->setText(QString::number(m_entryNumber));
    {
        // Without the blocker the spin box would report the new value and write to the number
        // field again.
        const QSignalBlocker quiet(m_spin);
        m_spin->setValue(m_entryNumber);
    }
    m_updating = was;
}

void CPaletteColorPage::OnIndexChanged()
{
    // Skips texts written by ShowFields() and those set while the page is being built.
    if (m_updating || !m_ready) return;
    bool ok = false;
    const int n = m_index->text().trimmed().toInt(&ok);
    // An empty text fails the conversion too. After either message m_entryNumber and the selection
    // stay as they were.
    if (!ok) {
        ShowUserMessage("Please enter an integer.", MB_OK | MB_ICONWARNING);
        return;
    }
    if (n < 1 || n > 256) {
        ShowUserMessage(kIndexRangeText, MB_OK | MB_ICONWARNING);
        return;
    }
    // Set before the controls change, so that no text written on the way starts this method again.
    m_updating = true;
    m_entryNumber = n;
    m_grid->SelectPaletteIndex(n - 1);
    m_list->SelectRow(n, true);
    OnGridChanged();
    m_updating = false;
}

void CPaletteColorPage::OnSetActive()
{
    std::vector<std::uint32_t> colours;
    m_grid->GetPaletteColors(&colours);
    // Works on the colours the grid holds, without asking the document again. An empty grid gives
    // -1, and the selection then stays.
    const int nearest = CColorSpace::NearestByRgb(colours.data(), static_cast<int>(colours.size()), m_dialog->GetColorValue());
    if (nearest >= 0) SelectIndex(nearest + 1);
    if (CAlphaColorPickerCtrl* swatch = m_dialog->GetSwatch()) {
        swatch->SetRGB(m_grid->GetRGB());
        swatch->SetOpacity(std::clamp(static_cast<int>(m_grid->GetOpacity() * 255.0 + 0.5), 0, 255));
    }
}

void CPaletteColorPage::RefreshEntry(int entryNumber)
{
    if (entryNumber < 1 || entryNumber > 256) return;
    CQ7DocManager* documents = m_dialog->GetDocuments();
    if (documents == nullptr) return;
    const int index = entryNumber - 1;
    VARIANT name, value;
    // Both properties are read before anything is changed, so a failed read leaves grid and list
    // as they were.
    if (documents->GetProperty(kPropPaletteName, &name, m_dialog->GetPanelId(), 0, 0, 0, index, 0) != S_OK) return;
    if (documents->GetProperty(kPropPaletteColorValue, &value, m_dialog->GetPanelId(), 0, 0, 0, index, 0) != S_OK ||
        value.vt() != VT_I4)
        return;
    // The colour travels as a signed 32-bit number: opaque black, 0xFF000000, arrives as
    // -16777216, and the cast restores its bits.
    const std::uint32_t argb = static_cast<std::uint32_t>(value.lVal());
    m_grid->SetPaletteColor(index, argb);
    m_list->UpdateRow(entryNumber, argb, name.vt() == VT_BSTR ? name.bstrVal() : std::string());
    // Only the list's selection is moved from here; m_entryNumber is not assigned in this method.
    m_list->SelectRow(entryNumber, true);
}

}  // namespace Ravlin5
