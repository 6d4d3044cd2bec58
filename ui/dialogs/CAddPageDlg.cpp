/*
 * Edits a page's name, colours and font, and either creates the page or only stores the choices.
 * The constructor builds the widgets, connects them and loads the preferences, after which the
 * handlers keep the members and the sample in step with the input. OnOK writes the choices to the
 * page defaults before running a create command that carries just the name, and puts the old
 * defaults back if the command fails. OnWizardFinish runs a series of name checks and then writes
 * the defaults, without any command. Both read the name and settle the font size first.
 */
#include "ui/dialogs/CAddPageDlg.h"

#include "model/command/CCommandBuilder.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/QXDMUtil.h"
#include "platform/Trace.h"
#include "ui/common/CContextHelp.h"
#include "ui/common/controls/CVQFontComboBox.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/dialogs/CColourSample.h"
#include "ui/dialogs/DialogText.h"
#include "ui/dialogs/PageNameLength.h"
#include "ui/dialogs/ProjectDialogTexts.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/UserMessages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWizard>

using namespace ProjectDialogTexts;

namespace {
constexpr int kPresetSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// Used when there are no preferences or they give a size of zero or less.
constexpr std::int32_t kFallbackFontSize = 14;
}  // namespace

CAddPageDlg::CAddPageDlg(const CProjectDialogServices& services, bool wizardMode, QWidget* parent)
    : QWizardPage(parent), m_services(services), m_wizardMode(wizardMode)
{
    setObjectName(QStringLiteral("addPageForm"));
    setTitle(QString::fromLatin1(kFinalTitle));
    // In the wizard the form answers help itself; in the Add Page dialog the
    // dialog does.
    if (m_wizardMode) new CContextHelp(this, kWizardHelpId);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("pageName"));
    m_name->setMaxLength(kPageNameLimit);
    form->addRow(QStringLiteral("&Name:"), m_name);
    layout->addLayout(form);

    auto* colours = new QGroupBox(QStringLiteral("Colors"), this);
    auto* colourForm = new QFormLayout(colours);
    // Builds one colour row. The outer lambda may capture by reference because it runs only inside
    // the constructor; the click handler outlives it and so copies the background flag. The button
    // is the caption's buddy, which makes the caption's shortcut key reach it.
    const auto colourRow = [&](const char* label, const char* name, CColourSwatch** swatch, bool background) {
        auto* row = new QHBoxLayout;
        *swatch = new CColourSwatch(colours);
        (*swatch)->setObjectName(QString::fromLatin1(name) + QStringLiteral("Swatch"));
        auto* button = new QPushButton(QStringLiteral(". . ."), colours);
        button->setObjectName(QString::fromLatin1(name) + QStringLiteral("Button"));
        row->addWidget(*swatch, 1);
        row->addWidget(button);
        auto* caption = new QLabel(QString::fromLatin1(label), colours);
        caption->setBuddy(button);
        colourForm->addRow(caption, row);
        connect(button, &QPushButton::clicked, this, [this, background] { PickColour(background); });
    };
    colourRow("&Page background:", "background", &m_backgroundSwatch, true);
    colourRow("Te&xt:", "text", &m_textSwatch, false);
    layout->addWidget(colours);

    auto* font = new QGroupBox(QStringLiteral("Font"), this);
    auto* fontForm = new QFormLayout(font);
    m_fonts = new CVQFontComboBox(font, false);
    // Set before LoadDefaults runs below, because ShowFields then looks up the default face in
    // this box.
    if (m_services.docManager != nullptr) m_fonts->SetCatalogue(&m_services.docManager->SystemFonts());
    m_fonts->setObjectName(QStringLiteral("fontName"));
    m_sizes = new QComboBox(font);
    m_sizes->setObjectName(QStringLiteral("fontSize"));
    m_sizes->setEditable(true);
    // In the wizard the list stays empty, so code that handles the size box must cope with having
    // no item to select.
    if (!m_wizardMode)
        for (int size : kPresetSizes) m_sizes->addItem(QString::number(size));
    fontForm->addRow(QStringLiteral("N&ame:"), m_fonts);
    fontForm->addRow(QStringLiteral("&Size:"), m_sizes);
    layout->addWidget(font);

    auto* sampleBox = new QGroupBox(QStringLiteral("Sample"), this);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    m_sample = new CTextSample(sampleBox);
    m_sample->setObjectName(QStringLiteral("sample"));
    sampleLayout->addWidget(m_sample);
    layout->addWidget(sampleBox);

    // One edit serves both hosts: NameChanged drives the container's OK button, while
    // completeChanged makes a wizard ask isComplete again.
    connect(m_name, &QLineEdit::textChanged, this, [this] {
        ReadFields();
        emit NameChanged(!m_pageName.empty());
        emit completeChanged();
    });
    connect(m_fonts, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
        // Keeps the record's full name rather than the text shown in the box; without a selected
        // record the previous face stays.
        if (const CSystemFontInfo* record = m_fonts->GetSelectedFont()) m_face = record->fullName;
        UpdateSample();
    });
    // activated is emitted for the user's choices and not for setCurrentIndex, so HandleSizeBox
    // can select an item without calling itself again.
    connect(m_sizes, qOverload<int>(&QComboBox::activated), this, [this](int) { HandleSizeBox(); });
    connect(m_sizes->lineEdit(), &QLineEdit::editingFinished, this, [this] { HandleSizeBox(); });

    // Must come before LoadDefaults, which draws the swatches and resolves the colour texts with
    // this panel id. In the wizard the id stays 0.
    if (!m_wizardMode) m_panelId = m_services.CurrentPanelId();
    LoadDefaults();
    m_name->setFocus();
}

void CAddPageDlg::SetPageName(const std::string& name)
{
    // Assigned directly as well as through textChanged, since an unchanged text emits no signal.
    // If the name is longer than the box allows, the signal then replaces m_pageName with the
    // shortened text, while m_initialName keeps the full one.
    m_pageName = name;
    m_initialName = name;
    m_name->setText(ToQt(name));
    m_name->selectAll();
}

void CAddPageDlg::initializePage()
{
    m_name->setFocus();
    m_name->selectAll();
}

bool CAddPageDlg::isComplete() const { return !m_name->text().isEmpty(); }

// Outside the wizard this accepts without checking; the container calls OnOK instead.
bool CAddPageDlg::validatePage() { return !m_wizardMode || OnWizardFinish(); }

void CAddPageDlg::ReadFields() { m_pageName = FromQt(m_name->text()); }

void CAddPageDlg::LoadDefaults()
{
    // Without preferences the initial values of the members stay in force.
    if (CPreferences* p = m_services.preferences) {
        m_background = p->GetAddPageBackgroundColor();
        m_textColour = p->GetAddPageTextColor();
        m_face = p->GetDefaultPageFont();
        m_fontSize = p->GetDefaultPageFontSize();
    }
    ShowFields();
}

void CAddPageDlg::ShowFields()
{
    // Without the blocker, setCurrentIndex would run the font handler, which writes m_face and
    // redraws the sample before the size is shown.
    const QSignalBlocker block(m_fonts);
    const int index = m_fonts->findText(ToQt(m_face), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    m_fonts->setCurrentIndex(index >= 0 ? index : 0);
    // The stored face is not in the list, so the first font is shown and m_face follows it. With
    // an empty list the stored face is kept.
    if (index < 0 && m_fonts->count() > 0) m_face = FromQt(m_fonts->currentText());
    const int size = m_sizes->findText(QString::number(m_fontSize));
    // A size outside the list is written as text: 14 selects its item, 13 finds none and goes into
    // the edit field.
    if (size >= 0) m_sizes->setCurrentIndex(size);
    else m_sizes->setEditText(QString::number(m_fontSize));
    UpdateSample();
}

void CAddPageDlg::UpdateSample()
{
    m_backgroundSwatch->SetColour(ColourOfText(m_background, m_panelId));
    m_textSwatch->SetColour(ColourOfText(m_textColour, m_panelId));
    m_sample->SetSample(ColourOfText(m_background, m_panelId), ColourOfText(m_textColour, m_panelId),
                        SampleFont(ToQt(m_face), m_fontSize, this));
}

void CAddPageDlg::PickColour(bool background)
{
    // The reference picks the member that PickColourText writes to, so an accepted colour needs no
    // further copying.
    std::string& text = background ? m_background : m_textColour;
    // The background is picked without alpha, the text colour with it.
    if (PickColourText(this, !background, m_panelId, &text)) UpdateSample();
}

// Accepts a whole number above zero, with spaces around it allowed: " 12 " gives 12. An empty box,
// "0", "-3" or "10.5" brings the error message and a replacement size, so m_fontSize is positive
// afterwards in the first case and comes from the fallback in the others.
void CAddPageDlg::HandleSizeBox()
{
    bool ok = false;
    const int typed = m_sizes->currentText().trimmed().toInt(&ok);
    if (ok && typed > 0) {
        m_fontSize = typed;
        UpdateSample();
        return;
    }
    m_services.Message(kInvalidFontSize, MB_OK | MB_ICONERROR);
    std::int32_t fallback = m_services.preferences != nullptr ? m_services.preferences->GetDefaultPageFontSize() : 0;
    if (fallback <= 0) fallback = kFallbackFontSize;
    const QString text = QString::number(fallback);
    int index = -1;
    // Takes the first item that begins with the fallback's digits. A fallback of 14 finds "14" at
    // index 5; 13 finds nothing, so index 0 with size 8 is used.
    for (int i = 0; i < m_sizes->count() && index < 0; ++i)
        if (m_sizes->itemText(i).startsWith(text)) index = i;
    if (index < 0 && m_sizes->count() > 0) index = 0;
    if (index >= 0) {
        m_sizes->setCurrentIndex(index);
        // Read back from the item, because a prefix match can differ from the number sought: 1
        // would match "10", and the size must be the one shown.
        fallback = m_sizes->itemText(index).toInt();
    } else {
        // Reached with an empty list, as in the wizard, where the fallback itself is written into
        // the box.
        m_sizes->setEditText(text);
    }
    m_sizes->setFocus();
    m_fontSize = fallback;
    UpdateSample();
}

// Writes each colour twice, as the add-page default and as the general page default, while font
// and size have one default each. Persisting comes last so that it covers all the values.
void CAddPageDlg::ApplyDefaults()
{
    CPreferences* p = m_services.preferences;
    if (p == nullptr) return;
    p->SetAddPageBackgroundColor(m_background);
    p->SetDefaultPageBackgroundColor(m_background);
    p->SetAddPageTextColor(m_textColour);
    p->SetDefaultPageTextColor(m_textColour);
    p->SetDefaultPageFont(m_face);
    p->SetDefaultPageFontSize(m_fontSize);
    p->PersistPageDefaults();
}

// Takes the snapshot that RestoreDefaults writes back. A default that ApplyDefaults starts to
// change must be added to both, or a failed attempt would leave it changed. Without preferences
// the snapshot is blank, and RestoreDefaults then does nothing.
CAddPageDlg::SavedDefaults CAddPageDlg::SaveCurrentDefaults() const
{
    SavedDefaults saved;
    if (const CPreferences* p = m_services.preferences) {
        saved.background = p->GetDefaultPageBackgroundColor();
        saved.addPageBackground = p->GetAddPageBackgroundColor();
        saved.text = p->GetDefaultPageTextColor();
        saved.addPageText = p->GetAddPageTextColor();
        saved.face = p->GetDefaultPageFont();
        saved.size = p->GetDefaultPageFontSize();
    }
    return saved;
}

void CAddPageDlg::RestoreDefaults(const SavedDefaults& saved)
{
    // Every default the attempt changed goes back, the text colours too.
    CPreferences* p = m_services.preferences;
    if (p == nullptr) return;
    p->SetDefaultPageBackgroundColor(saved.background);
    p->SetAddPageBackgroundColor(saved.addPageBackground);
    p->SetDefaultPageTextColor(saved.text);
    p->SetAddPageTextColor(saved.addPageText);
    p->SetDefaultPageFont(saved.face);
    p->SetDefaultPageFontSize(saved.size);
    p->PersistPageDefaults();
}

// Goes back to the name last given to SetPageName, dropping what was typed, and selects it so that
// typing replaces it.
void CAddPageDlg::RefuseName()
{
    m_name->setText(ToQt(m_initialName));
    m_name->setFocus();
    m_name->selectAll();
}

bool CAddPageDlg::OnOK()
{
    ReadFields();
    // Settles the size before ApplyDefaults stores it; an invalid entry is replaced and the
    // attempt goes on.
    HandleSizeBox();
    if (m_pageName.empty()) return false;
    CViewController* vc = m_services.viewController;
    bool made = false;
    if (vc == nullptr) {
        TraceMessage("ERROR: Could not create a page. No viewcontroller\n");
    } else if (m_panelId <= 0) {
        TraceMessage("ERROR: Could not create page. no current panel\n");
    } else {
        // Stays null when building the command throws, which skips the block below and ends in the
        // refusal.
        std::unique_ptr<CQ8Command> create;
        try {
            create = CCommandBuilder(CA_Create, CT_Page).Property(kPropPageName).Value(VARIANT::Bstr(m_pageName))
                         .Panel(m_panelId).Make();
        } catch (...) {
            TraceMessage("ERROR: Could not create command. Constructor threw exception\n");
        }
        if (create) {
            // The order matters: the snapshot must precede ApplyDefaults, and the defaults must be
            // in place before the command runs, because the new page gets its colours and font
            // from them.
            const SavedDefaults saved = SaveCurrentDefaults();
            ApplyDefaults();
            HRESULT hr = vc->ProcessCommand(create.get(), CViewController::kModeNormal);
            std::int32_t pageId = 0, result = 0;
            // S_OK means that the command was processed; whether the page could be created is told
            // by its own result, so both have to be good.
            if (hr == S_OK) {
                create->GetPageID(&pageId);
                create->GetResult(&result);
            }
            if (hr == S_OK && result == 0) {
                made = true;
                // Opens the page under the name the document holds for the new id, not the typed
                // one. The page already counts as made, so a name that cannot be read back skips
                // the opening but does not turn the outcome into a failure.
                VARIANT name;
                if (m_services.docManager != nullptr &&
                    m_services.docManager->GetProperty(kPropPageName, &name, m_panelId, pageId, 0, 0, -1, 0) ==
                        S_OK &&
                    name.vt() == VT_BSTR) {
                    CQ8Command open(CA_Open, CT_Page, VARIANT::I4(kPropPageName), name, m_panelId, 0, 0, 0, 0, 0, 0, 0,
                                    0, 0, 0, 0);
                    vc->ProcessCommand(&open, CViewController::kModeNormal);
                }
            } else {
                m_services.ErrorMessage(hr != S_OK ? hr : static_cast<HRESULT>(result));
                RestoreDefaults(saved);
            }
        }
    }
    m_created = made ? 1 : 0;
    if (!made) RefuseName();
    return made;
}

HRESULT CAddPageDlg::CheckNameLength()
{
    // Without a panel type source the check gets an empty type. On refusal the typed name stays in
    // the box, selected for correction, unlike in RefuseName.
    const HRESULT hr = CheckPageNameLength(m_services, m_panelType ? m_panelType() : std::string(), m_pageName);
    if (hr != S_OK) {
        m_name->setFocus();
        m_name->selectAll();
    }
    return hr;
}

// Runs the checks one after another and stops at the first refusal. The defaults are written only
// after the last check, so a refused name leaves the preferences untouched.
bool CAddPageDlg::OnWizardFinish()
{
    ReadFields();
    HandleSizeBox();
    if (CheckNameLength() != S_OK) return false;
    // An empty text means a refusal without a message; the name box is reset either way.
    const auto refuse = [this](const std::string& text) {
        if (!text.empty()) m_services.Message(text, MB_OK | MB_ICONWARNING);
        RefuseName();
        return false;
    };
    if (HasInvalidNameCharacter(m_pageName)) return refuse(GetUserMessageText(364));
    if (m_pageName.front() == ' ') return refuse(GetUserMessageText(366));
    // With no project name to compare against, the page name is refused silently.
    if (m_projectName.empty()) return refuse({});
    // Case is ignored: a page "panel1" is refused in a project "Panel1".
    if (ToQt(m_pageName).compare(ToQt(m_projectName), Qt::CaseInsensitive) == 0)
        return refuse(GetUserMessageText(362));
    // The setup page designer decides whether the name validation tolerates underscores.
    const VARIANT_BOOL allowUnderscores = m_services.SetupPageDesigner() ? VARIANT_TRUE : VARIANT_FALSE;
    const HRESULT valid = ValidateResourceFileName(m_pageName, VARIANT_TRUE, allowUnderscores);
    if (valid != S_OK) return refuse(GetErrorMessageText(valid));
    ApplyDefaults();
    return true;
}
