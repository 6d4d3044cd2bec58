/*
 * Collects the name, type, place, size and look of a popup page and creates it with one command.
 * Callers may preset values through the setters; exec then runs Prepare, which fills the rest from
 * the preferences and shows everything. On OK the numbers are read, the geometry and name are
 * checked and the choices are stored as defaults, and only then is the command built. Name, type,
 * group, position and size travel in the command as sub commands, whereas colours, border and font
 * go to the preferences alone. The marks that protect preset values are cleared after such an
 * attempt and on cancel.
 */
#include "ui/dialogs/CAddPopupPageDlg.h"

#include "model/command/CCommandBuilder.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CQ7PopupGroup.h"
#include "model/resources/CQ7BorderDef.h"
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
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <vector>

using namespace ProjectDialogTexts;

namespace {
constexpr int kPresetSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
constexpr std::int32_t kFallbackFontSize = 14;
// These are the type values used in the preferences and the command. The dialog's own m_type
// counts differently: 0 stands for kStandard (1) and 1 for kSubPage (2).
constexpr std::int16_t kStandard = 1;
constexpr std::int16_t kSubPage = 2;
// Shown in the border list for no border; in m_borderName that choice is an empty string.
constexpr const char* kBorderNone = "none";
constexpr const char* kSubPageBaseName = "Sub-page";
// The model's name errors: the name box is emptied.
constexpr std::uint32_t kNameErrors[] = {0xF0000801u, 0xF000080Cu, 0xF000080Du, 0xF0000812u,
                                         0xF0000813u, 0xF0000815u, 0xF0000823u};
}  // namespace

// Builds and connects the widgets but loads no values, so that a caller can use the setters
// between construction and exec.
CAddPopupPageDlg::CAddPopupPageDlg(const CProjectDialogServices& services, QWidget* parent)
    : QDialog(parent), m_services(services)
{
    setObjectName(QStringLiteral("addPopupPageDialog"));
    setWindowTitle(QString::fromLatin1(kAddPopupCaption));
    new CContextHelp(this, kHelpId);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("popupName"));
    m_nameEdit->setMaxLength(kPageNameLimit);
    form->addRow(QStringLiteral("&Name:"), m_nameEdit);
    auto* types = new QHBoxLayout;
    m_standard = new QRadioButton(QStringLiteral("&Standard"), this);
    m_standard->setObjectName(QStringLiteral("standard"));
    m_subPage = new QRadioButton(QStringLiteral("S&ub-Page"), this);
    m_subPage->setObjectName(QStringLiteral("subPage"));
    types->addWidget(m_standard);
    types->addWidget(m_subPage);
    auto* typeLabel = new QLabel(QStringLiteral("T&ype:"), this);
    typeLabel->setBuddy(m_standard);
    form->addRow(typeLabel, types);
    m_groups = new QComboBox(this);
    m_groups->setObjectName(QStringLiteral("popupGroup"));
    m_groups->setEditable(true);
    m_groupLabel = new QLabel(QStringLiteral("&Group:"), this);
    m_groupLabel->setBuddy(m_groups);
    form->addRow(m_groupLabel, m_groups);
    m_borders = new QComboBox(this);
    m_borders->setObjectName(QStringLiteral("border"));
    form->addRow(QStringLiteral("B&order:"), m_borders);
    layout->addLayout(form);

    const auto numberEdit = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        // Four characters allow values from -999 to 9999.
        edit->setMaxLength(4);
        return edit;
    };
    auto* position = new QGroupBox(QStringLiteral("Position"), this);
    m_position = position;
    auto* positionForm = new QFormLayout(position);
    m_leftEdit = numberEdit("left");
    m_topEdit = numberEdit("top");
    positionForm->addRow(QStringLiteral("&Left:"), m_leftEdit);
    positionForm->addRow(QStringLiteral("&Top:"), m_topEdit);
    auto* size = new QGroupBox(QStringLiteral("Size"), this);
    auto* sizeForm = new QFormLayout(size);
    m_widthEdit = numberEdit("width");
    m_heightEdit = numberEdit("height");
    sizeForm->addRow(QStringLiteral("&Width:"), m_widthEdit);
    sizeForm->addRow(QStringLiteral("&Height:"), m_heightEdit);
    auto* geometry = new QHBoxLayout;
    geometry->addWidget(position);
    geometry->addWidget(size);
    layout->addLayout(geometry);

    auto* colours = new QGroupBox(QStringLiteral("Colors"), this);
    auto* colourForm = new QFormLayout(colours);
    // Builds one colour row. The text pointer addresses a member of this dialog, so the click
    // handler may keep a copy of it after the constructor has ended, and the picker writes
    // straight into that member.
    const auto colourRow = [&](const char* label, const char* name, CColourSwatch** swatch, std::string* text,
                               bool alpha) {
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
        connect(button, &QPushButton::clicked, this, [this, text, alpha] {
            if (PickColourText(this, alpha, m_panelId, text)) UpdateSample();
        });
    };
    colourRow("&Page background:", "background", &m_backgroundSwatch, &m_background, true);
    // The border colour is the one picked without alpha.
    colourRow("Bo&rder:", "borderColour", &m_borderSwatch, &m_borderColour, false);
    colourRow("Te&xt:", "text", &m_textSwatch, &m_textColour, true);
    layout->addWidget(colours);

    auto* font = new QGroupBox(QStringLiteral("Font"), this);
    auto* fontForm = new QFormLayout(font);
    m_fonts = new CVQFontComboBox(font, false);
    if (m_services.docManager != nullptr) m_fonts->SetCatalogue(&m_services.docManager->SystemFonts());
    m_fonts->setObjectName(QStringLiteral("fontName"));
    m_sizes = new QComboBox(font);
    m_sizes->setObjectName(QStringLiteral("fontSize"));
    m_sizes->setEditable(true);
    // The list is filled unconditionally, so HandleSizeBox can rely on an item at index 0.
    for (int s : kPresetSizes) m_sizes->addItem(QString::number(s));
    fontForm->addRow(QStringLiteral("N&ame:"), m_fonts);
    fontForm->addRow(QStringLiteral("&Size:"), m_sizes);
    layout->addWidget(font);
    auto* sampleBox = new QGroupBox(QStringLiteral("Sample"), this);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    m_sample = new CTextSample(sampleBox);
    m_sample->setObjectName(QStringLiteral("sample"));
    sampleLayout->addWidget(m_sample);
    layout->addWidget(sampleBox);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("ok"));
    m_ok->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAddPopupPageDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAddPopupPageDlg::reject);

    connect(m_nameEdit, &QLineEdit::textChanged, this, [this](const QString& t) { m_ok->setEnabled(!t.isEmpty()); });
    const auto typeChanged = [this](bool on) {
        // Switching the type toggles both radio buttons, one off and one on. Acting on the one
        // that goes on handles the change once.
        if (!on) return;
        m_type = m_subPage->isChecked() ? 1 : 0;
        UpdateDefaultName();
        ShowPositionControls(m_type == 0);
    };
    connect(m_standard, &QRadioButton::toggled, this, typeChanged);
    connect(m_subPage, &QRadioButton::toggled, this, typeChanged);
    // activated reports the user's choice only, so filling and selecting in Prepare leaves
    // m_borderName alone.
    connect(m_borders, qOverload<int>(&QComboBox::activated), this, [this](int) {
        const std::string text = FromQt(m_borders->currentText());
        m_borderName = text == kBorderNone ? std::string() : text;
    });
    connect(m_fonts, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
        // The face is the record's full name, which can differ from the text in the box; with no
        // record the previous face stays.
        if (const CSystemFontInfo* record = m_fonts->GetSelectedFont()) m_face = record->fullName;
        UpdateSample();
    });
    connect(m_sizes, qOverload<int>(&QComboBox::activated), this, [this](int) { HandleSizeBox(); });
    connect(m_sizes->lineEdit(), &QLineEdit::editingFinished, this, [this] { HandleSizeBox(); });
}

// This setter and those after it mark their value as given by the caller, which makes LoadDefaults
// skip the preference for it. They have to be called before exec, since the fields are filled
// there.
void CAddPopupPageDlg::SetLeft(std::int32_t v) { m_left = v, m_marks[kLeft] = true; }
void CAddPopupPageDlg::SetTop(std::int32_t v) { m_top = v, m_marks[kTop] = true; }
void CAddPopupPageDlg::SetWidth(std::int32_t v) { m_width = v, m_marks[kWidth] = true; }
void CAddPopupPageDlg::SetHeight(std::int32_t v) { m_height = v, m_marks[kHeight] = true; }
void CAddPopupPageDlg::SetFillColor(const std::string& c) { m_background = c, m_marks[kBackground] = true; }
void CAddPopupPageDlg::SetBorderColor(const std::string& c) { m_borderColour = c, m_marks[kBorderColour] = true; }
void CAddPopupPageDlg::SetTextColor(const std::string& c) { m_textColour = c, m_marks[kTextColour] = true; }
void CAddPopupPageDlg::SetBorderName(const std::string& n) { m_borderName = n, m_marks[kBorderName] = true; }

void CAddPopupPageDlg::SetFont(std::int32_t panelId, const std::string& face, std::int32_t size)
{
    (void)panelId;
    m_face = face;
    m_fontSize = size;
    // One mark covers face and size together, so LoadDefaults replaces both or neither.
    m_marks[kFont] = true;
}

int CAddPopupPageDlg::exec()
{
    // The fields are filled here and not on showing, so opening the dialog with show() would not
    // fill them.
    Prepare();
    return QDialog::exec();
}

// Fills the dialog in an order that matters. Sub-page support is found first because LoadDefaults
// needs it to choose the type; the border name must be loaded before it is looked up in the list;
// and the type must be settled before the default name and the position controls, which depend on
// it.
void CAddPopupPageDlg::Prepare()
{
    m_panelId = m_services.CurrentPanelId();
    const std::string type = m_services.PanelText(kPropPanelPanelType, m_panelId);
    if (!type.empty() && m_services.docManager != nullptr) {
        VARIANT has;
        // Support is granted only when the panel type's property can be read, is a boolean and is
        // not false.
        if (m_services.docManager->GetPanelTypeProperty(kPropPanelTypeHasSubPageView, &has, &type) == S_OK &&
            has.vt() == VT_BOOL && has.boolVal() != VARIANT_FALSE)
            m_subPageSupport = true;
    }
    LoadDefaults();
    if (m_services.docManager != nullptr) {
        std::vector<CQ7PopupGroup> groups;
        if (m_services.docManager->GetPopupGroupList(m_panelId, &groups) == S_OK)
            for (const CQ7PopupGroup& g : groups) {
                std::string name;
                if (g.GetName(&name) == S_OK) m_groups->addItem(ToQt(name));
            }
        // A combo box selects its first item as soon as one is added. Clearing index and text
        // leaves the group empty, and an empty group adds nothing to the command.
        m_groups->setCurrentIndex(-1);
        m_groups->setEditText(QString());
        std::vector<CQ7BorderDef> borders;
        m_borders->clear();
        if (m_services.docManager->GetBorderDefs(&borders) == S_OK)
            for (const CQ7BorderDef& b : borders) m_borders->addItem(ToQt(b.DefinitionName()));
    }
    // Inserted after the definitions, since clear() above would have removed it, and at index 0,
    // where the fallback for an unknown border name points.
    m_borders->insertItem(0, QString::fromLatin1(kBorderNone));
    const int border = m_borders->findText(ToQt(m_borderName.empty() ? kBorderNone : m_borderName));
    m_borders->setCurrentIndex(border >= 0 ? border : 0);
    m_standard->setEnabled(m_subPageSupport);
    m_subPage->setEnabled(m_subPageSupport);
    {
        // With signals on, checking a button would already run the type handler. The steps it
        // would take follow below explicitly, because a button that is already checked would emit
        // nothing.
        const QSignalBlocker a(m_standard), b(m_subPage);
        (m_type == 1 ? m_subPage : m_standard)->setChecked(true);
    }
    ShowFields();
    UpdateDefaultName();
    ShowPositionControls(m_type == 0);
    m_nameEdit->setFocus();
    m_nameEdit->selectAll();
}

void CAddPopupPageDlg::LoadDefaults()
{
    const CPreferences* p = m_services.preferences;
    if (p == nullptr) return;
    // A stored sub-page type counts only when the panel supports it; otherwise the dialog starts
    // as standard. The type has no mark, so it comes from the preferences on each call.
    m_type = m_subPageSupport && p->GetPopupPageType() == kSubPage ? 1 : 0;
    if (!m_marks[kLeft]) m_left = p->GetPopupPageLeft();
    if (!m_marks[kTop]) m_top = p->GetPopupPageTop();
    if (!m_marks[kWidth]) m_width = p->GetPopupPageWidth();
    if (!m_marks[kHeight]) m_height = p->GetPopupPageHeight();
    if (!m_marks[kBackground]) m_background = p->GetDefaultPopupBackgroundColor();
    if (!m_marks[kBorderColour]) m_borderColour = p->GetDefaultPopupBorderColor();
    // The stored default may spell the border otherwise than its definition
    // does; the dialog shows the definition's name, and the stored text goes
    // back as it was unless another border is chosen.
    m_storedBorder = p->GetDefaultPopupBorder();
    if (!m_marks[kBorderName]) m_borderName = BorderDefinitionName(m_storedBorder);
    if (!m_marks[kTextColour]) m_textColour = p->GetDefaultPopupTextColor();
    // Caller-given fonts stay whole: the stored size is not mixed with a preset face.
    if (!m_marks[kFont]) {
        m_face = p->GetDefaultPopupFont();
        m_fontSize = p->GetDefaultPopupFontSize();
    }
}

void CAddPopupPageDlg::ShowFields()
{
    m_leftEdit->setText(QString::number(m_left));
    m_topEdit->setText(QString::number(m_top));
    m_widthEdit->setText(QString::number(m_width));
    m_heightEdit->setText(QString::number(m_height));
    {
        // Keeps the font handler from rewriting m_face and redrawing the sample halfway through.
        const QSignalBlocker block(m_fonts);
        const int index = m_fonts->findText(ToQt(m_face), Qt::MatchFixedString | Qt::MatchCaseSensitive);
        m_fonts->setCurrentIndex(index >= 0 ? index : 0);
        // When the face is unknown the first font is shown, and m_face follows so that box and
        // member agree.
        if (index < 0 && m_fonts->count() > 0) m_face = FromQt(m_fonts->currentText());
    }
    const int size = m_sizes->findText(QString::number(m_fontSize));
    // A size missing from the list is shown as text, so a stored 13 appears as 13 although no item
    // has it.
    if (size >= 0) m_sizes->setCurrentIndex(size);
    else m_sizes->setEditText(QString::number(m_fontSize));
    UpdateSample();
}

// Redraws the three swatches and the sample from the members. Code that changes a colour, the face
// or the size has to call this, since nothing else refreshes them.
void CAddPopupPageDlg::UpdateSample()
{
    m_backgroundSwatch->SetColour(ColourOfText(m_background, m_panelId));
    m_borderSwatch->SetColour(ColourOfText(m_borderColour, m_panelId));
    m_textSwatch->SetColour(ColourOfText(m_textColour, m_panelId));
    m_sample->SetSample(ColourOfText(m_background, m_panelId), ColourOfText(m_textColour, m_panelId),
                        SampleFont(ToQt(m_face), m_fontSize, this));
}

// Asks the document for a default name and puts it into the name box, replacing what is there. The
// variant works both ways: for a sub-page it brings in the base name, for a standard page it
// starts empty, and the answer comes back in it. If the call fails or gives no string, the box
// keeps its text.
void CAddPopupPageDlg::UpdateDefaultName()
{
    if (m_services.docManager == nullptr) return;
    VARIANT name = m_type == 1 ? VARIANT::Bstr(kSubPageBaseName) : VARIANT();
    if (m_services.docManager->GetDefaultPropertyValue(kPropPagePopupName, &name, m_panelId) == S_OK &&
        name.vt() == VT_BSTR)
        m_nameEdit->setText(ToQt(name.bstrVal()));
    // Set explicitly, because textChanged stays silent when the text is the same, for instance
    // when an empty box remains empty.
    m_ok->setEnabled(!m_nameEdit->text().isEmpty());
}

// Hides what a sub-page does not use, the group and the position. The size controls stay, since
// both types send a width and a height.
void CAddPopupPageDlg::ShowPositionControls(bool show)
{
    m_groupLabel->setVisible(show);
    m_groups->setVisible(show);
    m_position->setVisible(show);
}

// Takes a whole number above zero and redraws the sample; anything else, such as an empty box or
// "0", brings a message and a size from the list.
void CAddPopupPageDlg::HandleSizeBox()
{
    bool ok = false;
    const int typed = m_sizes->currentText().trimmed().toInt(&ok);
    if (ok && typed > 0) {
        m_fontSize = typed;
        UpdateSample();
        return;
    }
    m_services.Message(kInvalidFontSize, MB_OK | MB_ICONERROR);
    std::int32_t fallback = m_services.preferences != nullptr ? m_services.preferences->GetDefaultPopupFontSize() : 0;
    if (fallback <= 0) fallback = kFallbackFontSize;
    int index = 0;
    // The first item that begins with the fallback's digits wins: 14 finds index 5. A fallback of
    // 13 matches nothing and leaves index 0, so the size becomes 8.
    for (int i = 0; i < m_sizes->count(); ++i)
        if (m_sizes->itemText(i).startsWith(QString::number(fallback))) {
            index = i;
            break;
        }
    m_sizes->setCurrentIndex(index);
    m_sizes->setFocus();
    // Taken from the selected item, so that the stored size is the one shown even after a prefix
    // match or no match.
    m_fontSize = m_sizes->currentText().toInt();
    UpdateSample();
}

// Moves the widgets' contents into the members and stops at the first number that cannot be read,
// with the focus in its box. Fields before that one have then already been updated, so callers
// must not use the members after false.
bool CAddPopupPageDlg::ReadFields()
{
    m_name = FromQt(m_nameEdit->text());
    m_group = FromQt(m_groups->currentText());
    m_type = m_subPage->isChecked() ? 1 : 0;
    const std::pair<QLineEdit*, std::int32_t*> numbers[] = {
        {m_leftEdit, &m_left}, {m_topEdit, &m_top}, {m_widthEdit, &m_width}, {m_heightEdit, &m_height}};
    for (const auto& [edit, field] : numbers) {
        bool ok = false;
        // An empty box or "12a" fails here. A negative number is read without complaint; ranges
        // are left to CheckGeometry.
        const int value = edit->text().trimmed().toInt(&ok);
        if (!ok) {
            m_services.Message(kNumericRequired, MB_OK | MB_ICONWARNING);
            Focus(edit);
            return false;
        }
        *field = value;
    }
    return true;
}

void CAddPopupPageDlg::Focus(QLineEdit* edit)
{
    edit->setFocus();
    edit->selectAll();
}

// Checks the numbers against the screen and reports only the first problem. Position counts for a
// standard page; a sub-page is measured by its size alone. ReadFields must have run, since the
// members are checked and not the boxes.
bool CAddPopupPageDlg::CheckGeometry()
{
    const bool standard = m_type == 0;
    const auto refuse = [this](const std::string& text, QLineEdit* edit) {
        m_services.Message(text, MB_OK);
        Focus(edit);
        return false;
    };
    // Leaves room for at least the smallest page. With a screen width of 800 and a minimum of 20,
    // for example, a left of 780 passes and 781 is refused.
    if (standard && m_left > m_screenWidth - kMinimumSize)
        return refuse(Format(kLeftTooLarge, m_screenWidth - kMinimumSize), m_leftEdit);
    if (standard && m_top > m_screenHeight - kMinimumSize)
        return refuse(Format(kTopTooLarge, m_screenHeight - kMinimumSize), m_topEdit);
    if (m_width < kMinimumSize) return refuse(Format(kTooSmall, kMinimumSize, "width"), m_widthEdit);
    if (m_height < kMinimumSize) return refuse(Format(kTooSmall, kMinimumSize, "height"), m_heightEdit);
    // Bottom edge of the page: a top of 100 and a height of 400 give 500 for a standard page,
    // while a sub-page of that height counts as 400. Reaching the screen height exactly is
    // allowed.
    const std::int32_t down = m_height + (standard ? m_top : 0);
    if (down > m_screenHeight) return refuse(Format(kHeightDoesNotFit, down, m_screenHeight), m_heightEdit);
    const std::int32_t across = m_width + (standard ? m_left : 0);
    if (across > m_screenWidth) return refuse(Format(kWidthDoesNotFit, across, m_screenWidth), m_widthEdit);
    return true;
}

// Stores all the dialog's choices except name and group as the defaults for the next popup page,
// then persists them in one go.
void CAddPopupPageDlg::SaveDefaults()
{
    CPreferences* p = m_services.preferences;
    if (p == nullptr) return;
    p->SetDefaultPopupBackgroundColor(m_background);
    p->SetDefaultPopupTextColor(m_textColour);
    p->SetDefaultPopupBorderColor(m_borderColour);
    // The border counts as unchanged when its name equals the definition name of the stored text,
    // and the stored spelling is then written back.
    p->SetDefaultPopupBorder(m_borderName == BorderDefinitionName(m_storedBorder) ? m_storedBorder : m_borderName);
    p->SetDefaultPopupFont(m_face);
    p->SetDefaultPopupFontSize(m_fontSize);
    p->SetPopupPageLeft(m_left);
    p->SetPopupPageTop(m_top);
    p->SetPopupPageWidth(m_width);
    p->SetPopupPageHeight(m_height);
    p->SetPopupPageType(m_type == 1 ? kSubPage : kStandard);
    p->PersistPopupPageDefaults();
}

// Runs on OK. A number that cannot be read ends the attempt before anything is stored; a failed
// geometry or name check still stores the defaults but creates no page. The dialog closes only
// after CreatePopupPage succeeds.
void CAddPopupPageDlg::accept()
{
    if (!ReadFields()) return;
    // Comes before SaveDefaults so that a size typed but not yet taken over is included.
    HandleSizeBox();
    bool passed = CheckGeometry();
    // Checked even after a geometry failure, so that one press of OK can report both problems.
    if (CheckPageNameLength(m_services, m_services.PanelText(kPropPanelPanelType, m_panelId), m_name) != S_OK) {
        // After a geometry failure the focus stays in the number box chosen there.
        if (passed) Focus(m_nameEdit);
        passed = false;
    }
    // Colours, border and font are not part of the create command and leave the dialog only
    // through these defaults, so they are stored before the command runs.
    SaveDefaults();
    // The order of the conditions matters: CreatePopupPage uses the view controller without
    // testing it.
    const bool made = passed && m_services.viewController != nullptr && m_panelId > 0 && CreatePopupPage();
    // The dialog may stay open after this, but its fields keep their values, because the
    // preferences are read again only in Prepare.
    ClearMarks();
    if (made) QDialog::accept();
}

// Builds a create command with one sub command per property, runs it once and evaluates the
// results. False means that a message was shown or a trace written, and the dialog should stay
// open.
bool CAddPopupPageDlg::CreatePopupPage()
{
    CViewController* vc = m_services.viewController;
    std::unique_ptr<CQ8Command> create;
    // Pairs a sub command with the message for its refusal. The pointer does not own the command;
    // it stays valid because create holds the sub command until this method ends.
    struct Sub {
        CQ8Command* command;
        const char* refusal;
    };
    std::vector<Sub> subs;
    try {
        create = CCommandBuilder(CA_Create, CT_PopupPage).Property(kPropPagePopupName).Value(VARIANT::Bstr(m_name))
                     .Panel(m_panelId).Make();
        const bool standard = m_type == 0;
        const auto add = [&](std::int32_t id, VARIANT value, const char* refusal) {
            auto sub = CCommandBuilder(CA_SetValue, CT_PopupPage).Property(id).Value(std::move(value))
                           .Panel(m_panelId).Make();
            // Noted before the move, which empties the unique_ptr. It is recorded only if create
            // took the sub command over, so the list holds no pointer to a command that was
            // dropped.
            CQ8Command* raw = sub.get();
            if (create->AddSubCommand(std::move(sub)) == S_OK) subs.push_back({raw, refusal});
        };
        // With no text of its own, a refusal of the type is reported through the message for its
        // error code.
        add(kPropPagePopupType, VARIANT::I4(standard ? kStandard : kSubPage), nullptr);
        if (standard && !m_group.empty()) add(kPropPageGroup, VARIANT::Bstr(m_group), kInvalidGroup);
        if (standard) {
            add(kPropPageLeft, VARIANT::I4(m_left), kInvalidLeft);
            add(kPropPageTop, VARIANT::I4(m_top), kInvalidTop);
        }
        add(kPropPageWidth, VARIANT::I4(m_width), kInvalidWidth);
        add(kPropPageHeight, VARIANT::I4(m_height), kInvalidHeight);
    } catch (...) {
        TraceMessage("ERROR: Could not create command. Constructor threw exception\n");
        return false;
    }
    HRESULT failure = S_OK;
    bool refused = false;
    std::int32_t popupId = 0;
    const HRESULT hr = vc->ProcessCommand(create.get(), CViewController::kModeNormal);
    std::int32_t result = 0;
    create->GetResult(&result);
    // A failed call outweighs the command's own result; the sub commands are examined only when
    // both are good.
    if (hr != S_OK) {
        failure = hr;
    } else if (result != 0) {
        failure = static_cast<HRESULT>(result);
    } else {
        create->GetPopupPageID(&popupId);
        for (const Sub& sub : subs) {
            std::int32_t code = 0;
            sub.command->GetResult(&code);
            // Zero means accepted. The loop goes on after a refusal, so several rejected
            // properties are each reported.
            if (code == 0) continue;
            refused = true;
            m_services.Message(sub.refusal != nullptr ? std::string(sub.refusal) : GetErrorMessageText(static_cast<HRESULT>(code)),
                              MB_OK | MB_ICONERROR);
        }
    }
    if (failure != S_OK) {
        m_services.ErrorMessage(failure);
        // For an error caused by the name the box is emptied and focused; after other failures the
        // typed name stays.
        for (std::uint32_t code : kNameErrors)
            if (static_cast<std::uint32_t>(failure) == code) {
                m_nameEdit->clear();
                Focus(m_nameEdit);
            }
        return false;
    }
    // A refused property keeps the dialog open and skips the opening of the page.
    if (refused) return false;
    // The name is read back under the new page's id, so the open command uses what the document
    // stored. If it cannot be read, the page is not opened but the method still reports success.
    VARIANT name;
    if (m_services.docManager != nullptr &&
        m_services.docManager->GetProperty(kPropPagePopupName, &name, m_panelId, popupId, 0, 0, -1, 0) == S_OK &&
        name.vt() == VT_BSTR) {
        CQ8Command open(CA_Open, CT_PopupPage, VARIANT::I4(kPropPageName), name, m_panelId, 0, 0, 0, 0, 0, 0, 0, 0,
                        0, 0, 0);
        vc->ProcessCommand(&open, CViewController::kModeNormal);
    }
    return true;
}

void CAddPopupPageDlg::reject()
{
    // Presets belong to one use of the dialog: without clearing them, the next exec would skip the
    // preferences for those values.
    ClearMarks();
    QDialog::reject();
}

void CAddPopupPageDlg::ClearMarks()
{
    for (bool& mark : m_marks) mark = false;
}
