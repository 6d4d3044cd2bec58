/*
 * Runs the colour dialog around one working colour held by the swatch. Build makes the pages,
 * chooser and buttons, but the sheet is created and the starting colour shown only at the first
 * showEvent, through Create and then OnInitDialog. After that a change in the chooser or a press
 * of OK calls StoreResult, which turns the swatch colour and the active page into m_colorValue and
 * m_colorText. The two slots keep the palette page in step with palette edits made elsewhere.
 */
#include "ui/properties/colour/CQ8ColorDialog.h"

#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/common/CContextHelp.h"
#include "ui/common/controls/CRVLPropertySheetCtrl.h"
#include "ui/properties/colour/CAlphaColorPickerCtrl.h"
#include "ui/properties/colour/CColorSpace.h"
#include "ui/properties/colour/CNameColorPage.h"
#include "ui/properties/colour/CPaletteColorPage.h"
#include "ui/properties/colour/CRGBAColorPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Ravlin5 {

CQ8ColorDialog::CQ8ColorDialog(std::int32_t panelId, bool opacity, QWidget* parent, CQ7DocManager* documents)
    : CBaseColorDlg(panelId, opacity, parent, documents)
{
    Build();
}

CQ8ColorDialog::CQ8ColorDialog(const VARIANT& color, std::int32_t panelId, bool opacity, QWidget* parent,
                               CQ7DocManager* documents)
    : CBaseColorDlg(color, panelId, opacity, parent, documents)
{
    Build();
}

CQ8ColorDialog::~CQ8ColorDialog() = default;

void CQ8ColorDialog::Build()
{
    setWindowTitle(QStringLiteral("Colors"));
    // When the read fails or gives another type, m_activePalette stays 0, and
    // OnPaletteEntryChanged then ignores positive palette numbers until OnActivePaletteChanged
    // supplies one.
    if (m_panelId > 0 && m_documents != nullptr) {
        VARIANT active;
        if (m_documents->GetProperty(kPropPanelActivePalette, &active, m_panelId, 0, 0, 0, -1, 0) == S_OK &&
            active.vt() == VT_I4)
            m_activePalette = active.lVal();
    }
    m_rgbaPage = new CRGBAColorPage(this);
    if (m_panelId > 0) m_palettePage = new CPaletteColorPage(this);
    m_namePage = new CNameColorPage(this);

    auto* chooserLabel = new QLabel(QStringLiteral("&Choose color by:"), this);
    m_chooser = new QComboBox(this);
    m_chooser->setObjectName(QStringLiteral("Chooser"));
    m_chooser->addItems({QStringLiteral("RGB Color"), QStringLiteral("Palette Index"), QStringLiteral("Color Name")});
    chooserLabel->setBuddy(m_chooser);

    m_sheet = new CRVLPropertySheetCtrl(QString(), this);
    m_sheet->setObjectName(QStringLiteral("Color Tab Placeholder"));
    // The pages go in the same order as the chooser's items, since the chooser's index is passed
    // straight to the sheet. Without a palette page both lose their middle entry, the chooser in
    // OnInitDialog.
    m_sheet->AddPage(m_rgbaPage, QStringLiteral("Custom"));
    if (m_palettePage) m_sheet->AddPage(m_palettePage, QStringLiteral("Palette"));
    m_sheet->AddPage(m_namePage, QStringLiteral("Name Page"));
    m_sheet->SetTabsVisible(false);

    m_swatch = new CAlphaColorPickerCtrl(this);
    m_swatch->setObjectName(QStringLiteral("Swatch"));
    m_swatch->SetType(CColorPickerCtrl::CURRENT_COLOR);
    m_swatch->setFixedSize(75, 68);
    m_swatch->setFocusPolicy(Qt::NoFocus);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });

    auto* top = new QHBoxLayout;
    top->addWidget(chooserLabel);
    top->addWidget(m_chooser);
    top->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("New"), this), 0, Qt::AlignHCenter);
    right->addWidget(m_swatch, 0, Qt::AlignHCenter);
    right->addWidget(new QLabel(QStringLiteral("Current"), this), 0, Qt::AlignHCenter);
    right->addStretch(1);
    right->addWidget(m_ok);
    right->addWidget(m_cancel);
    auto* grid = new QGridLayout(this);
    grid->addLayout(top, 0, 0);
    grid->addWidget(m_sheet, 1, 0);
    grid->addLayout(right, 1, 1);

    m_help = new CContextHelp(this, kHelpId);
    // Connected last, so filling the chooser above does not reach the handler.
    connect(m_chooser, &QComboBox::currentIndexChanged, this, [this](int index) { OnChooserChanged(index); });
}

int CQ8ColorDialog::SheetIndexOf(int page) const
{
    // Without a panel the sheet holds the RGBA and the named page only; a
    // palette or name text then opens the named page.
    if (m_palettePage != nullptr) return std::clamp(page, 0, 2);
    // For example, page 2 gives 2 with a panel but 1 without one, where the named page is second.
    return page == kPageRGB ? 0 : 1;
}

HRESULT CQ8ColorDialog::SetColor(const VARIANT& color)
{
    const HRESULT hr = CBaseColorDlg::SetColor(color);
    if (SUCCEEDED(hr)) RefreshSwatch();
    return hr;
}

void CQ8ColorDialog::RefreshSwatch()
{
    if (!m_created || m_swatch == nullptr) return;
    const std::uint32_t rgb = m_colorValue & 0xFFFFFFu;
    // A dialog without opacity shows the colour as opaque, whatever alpha the value carries.
    const int alpha = m_opacity ? CColorSpace::Alpha(m_colorValue) : 255;
    m_swatch->SetOriginalColor(rgb);
    m_swatch->SetRGB(rgb);
    m_swatch->SetOriginalOpacity(alpha);
    m_swatch->SetOpacity(alpha);
    m_rgbaPage->SetColor(m_colorValue);
}

void CQ8ColorDialog::showEvent(QShowEvent* event)
{
    // Showing the window again after hiding it must not build the sheet twice or reset the user's
    // choice.
    if (!m_created) {
        Create();
        OnInitDialog();
    }
    CBaseColorDlg::showEvent(event);
}

void CQ8ColorDialog::Create()
{
    // Set before RefreshSwatch, which does nothing while this is false.
    m_created = true;
    m_sheet->Create(SheetIndexOf(m_pageToShow));
    RefreshSwatch();
}

void CQ8ColorDialog::OnInitDialog()
{
    // Removing an item or setting the index raises currentIndexChanged. Unguarded, that would run
    // StoreResult and could replace m_colorText before SelectByName below has read it.
    m_filling = true;
    if (m_palettePage == nullptr) m_chooser->removeItem(kPagePalette);
    m_chooser->setCurrentIndex(SheetIndexOf(m_pageToShow));
    m_filling = false;
    if (m_palettePage) m_palettePage->SelectIndex(m_entryNumber);
    m_rgbaPage->SetColor(m_colorValue);
    m_namePage->SelectByName(m_colorText);
}

void CQ8ColorDialog::OnChooserChanged(int index)
{
    if (m_filling || !m_created || index < 0) return;
    // Stored before the switch, because the text format depends on the page that is still active.
    // The RGBA page also reloads from the stored value when it becomes active.
    StoreResult();
    m_sheet->SetActivePage(index);
}

void CQ8ColorDialog::StoreResult()
{
    const double opacity = m_swatch->GetOpacity();
    // The swatch reports opacity as a fraction, so 0.5 gives 127.5 + 0.5 = 128. With colour
    // 0xFF0000 the stored value is 0x80FF0000.
    int alpha = static_cast<int>(opacity * 255.0 + 0.5);
    if (alpha > 255) alpha = 255;
    if (!m_opacity) alpha = 255;
    const std::uint32_t rgb = m_swatch->GetRGB();
    m_colorValue = static_cast<std::uint32_t>(alpha) << 24 | (rgb & 0xFFFFFFu);
    const int page = m_sheet->GetActiveIndex();
    // Sheet index 1 is the palette page with a panel and the named page without one, so the index
    // alone does not tell them apart.
    const bool named = m_palettePage != nullptr ? page == kPageName : page == 1;
    if (page == kPageRGB) {
        FormatColorText(m_colorValue, &m_colorText);
    } else if (named) {
        GetColorName(m_colorValue, &m_colorText);
    } else if (m_palettePage != nullptr) {
        // Entries count from 1 on the page but from 0 in the text: entry 17 is stored as "16".
        m_colorText = std::to_string(m_palettePage->GetEntryNumber() - 1);
    }
}

void CQ8ColorDialog::OnOK()
{
    // Unreadable text matters only while its page is shown. ReadFields reports it and moves the
    // focus there, and the dialog stays open.
    if (m_sheet->GetActivePage() == m_rgbaPage && !m_rgbaPage->ReadFields(true)) return;
    StoreResult();
    // The base method is named explicitly, since this class's accept() calls OnOK and would
    // recurse without end.
    QDialog::accept();
}

void CQ8ColorDialog::OnActivePaletteChanged(int paletteNumber)
{
    if (paletteNumber <= 0) return;
    // Kept even when the palette page is absent or not yet initialised, so that
    // GetActivePaletteNumber answers with the new palette.
    m_activePalette = paletteNumber;
    if (m_palettePage != nullptr && m_palettePage->IsInitialised()) m_palettePage->LoadPalette();
}

void CQ8ColorDialog::OnPaletteEntryChanged(int entryNumber, int paletteNumber)
{
    // Changes to other palettes do not concern the entries shown here.
    if (paletteNumber != m_activePalette || entryNumber < 1 || entryNumber > 256) return;
    if (m_palettePage != nullptr && m_palettePage->IsInitialised()) m_palettePage->RefreshEntry(entryNumber);
}

}  // namespace Ravlin5
