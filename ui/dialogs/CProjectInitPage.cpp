/*
 * Fills the controls of the wizard's first step and keeps the current choices in members that the
 * accessors return. Preset starts it: the panel-type list is filled from the database, and the
 * remembered type and resolution are selected in it. From there a change runs downwards: a panel
 * type refills the resolutions, a resolution sets width, height and extension, and both end by
 * refilling the external-buttons list. While a list is refilled its signals are blocked and the
 * next handler is called directly, so each handler sees a complete list. The job name is checked
 * separately, when the wizard validates the page.
 */
#include "ui/dialogs/CProjectInitPage.h"

#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7PPF.h"
#include "model/resources/CQ7PanelTypeDatabase.h"
#include "model/resources/QXDMUtil.h"
#include "ui/common/CContextHelp.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/dialogs/DialogText.h"
#include "ui/dialogs/ProjectDialogTexts.h"
#include "ui/viewctl/UserMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QVBoxLayout>

using namespace ProjectDialogTexts;

namespace {
// The roles share numbers because each set belongs to a different widget: type name and picture to
// the panel-type box, width, height and extension to the resolution box, the key to the
// external-buttons list. Within one widget they must stay distinct.
constexpr int kTypeNameRole = Qt::UserRole;
constexpr int kPictureRole = Qt::UserRole + 1;
constexpr int kWidthRole = Qt::UserRole;
constexpr int kHeightRole = Qt::UserRole + 1;
constexpr int kExtensionRole = Qt::UserRole + 2;
constexpr int kKeyRole = Qt::UserRole;
constexpr std::int16_t kPanelClass = 1;
constexpr std::int16_t kRemoteClass = 2;
}  // namespace

// Builds the controls with empty lists; Preset fills them. The connections come last, so nothing
// done while building reaches the handlers.
CProjectInitPage::CProjectInitPage(const CProjectDialogServices& services, QWidget* parent)
    : QWizardPage(parent), m_services(services)
{
    setObjectName(QStringLiteral("projectInitPage"));
    setTitle(QString::fromLatin1(kStep1Title));
    new CContextHelp(this, kHelpId);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_job = new QLineEdit(this);
    m_job->setObjectName(QStringLiteral("jobName"));
    m_job->setMaxLength(kJobNameLimit);
    form->addRow(QStringLiteral("&Job name:"), m_job);
    m_types = new QComboBox(this);
    m_types->setObjectName(QStringLiteral("panelType"));
    form->addRow(QStringLiteral("&Panel type:"), m_types);
    m_resolutions = new QComboBox(this);
    m_resolutions->setObjectName(QStringLiteral("resolution"));
    form->addRow(QStringLiteral("&Resolution:"), m_resolutions);
    m_optionsLabel = new QLabel(QStringLiteral("E&xternal Buttons Options:"), this);
    m_options = new QListWidget(this);
    m_options->setObjectName(QStringLiteral("externalButtons"));
    // A row added with a ready-made label gets no buddy from QFormLayout, unlike the rows added
    // with a text, so the label's shortcut needs this call to reach the list.
    m_optionsLabel->setBuddy(m_options);
    form->addRow(m_optionsLabel, m_options);
    layout->addLayout(form);
    auto* group = new QGroupBox(QStringLiteral("Description"), this);
    auto* groupLayout = new QVBoxLayout(group);
    m_description = new QLabel(group);
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setWordWrap(true);
    groupLayout->addWidget(m_description);
    m_picture = new QLabel(group);
    m_picture->setObjectName(QStringLiteral("picture"));
    // ShowPicture scales pictures to this size, so changing it also changes how large they are
    // drawn.
    m_picture->setMinimumSize(160, 100);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setStyleSheet(QStringLiteral("background: white"));
    groupLayout->addWidget(m_picture);
    layout->addWidget(group);
    m_sgfn = new QCheckBox(QStringLiteral("&Use system generated file name"), this);
    m_sgfn->setObjectName(QStringLiteral("useSgfn"));
    layout->addWidget(m_sgfn);

    // The wizard asks isComplete again only on this signal; without it Next and Finish would not
    // follow the typing.
    connect(m_job, &QLineEdit::textChanged, this, &QWizardPage::completeChanged);
    connect(m_types, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { OnPanelTypeChanged(); });
    connect(m_resolutions, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { OnResolutionChanged(); });
    // The key follows the current row; row -1, when nothing is current, gives an empty key.
    connect(m_options, &QListWidget::currentRowChanged, this, [this](int row) {
        QListWidgetItem* item = row >= 0 ? m_options->item(row) : nullptr;
        m_externalButtonsKey = item != nullptr ? FromQt(item->data(kKeyRole).toString()) : std::string();
    });
}

// The remembered values must be stored before FillPanelTypes runs, since it looks them up to
// choose the initial type and resolution.
void CProjectInitPage::Preset(const std::string& panelType, std::int32_t width, std::int32_t height, bool useSgfn)
{
    m_rememberedType = panelType;
    m_rememberedWidth = width;
    m_rememberedHeight = height;
    m_rememberedSgfn = useSgfn;
    FillPanelTypes();
    // The preference takes precedence over the remembered switch.
    const bool preference = m_services.preferences != nullptr && m_services.preferences->GetUseSGFN();
    m_sgfn->setChecked(preference);
    m_job->setFocus();
}

std::string CProjectInitPage::JobName() const { return FromQt(m_job->text()); }

bool CProjectInitPage::UseSgfn() const { return m_sgfn->isChecked(); }

// Lists the usable panel types, selects the remembered one or else the first, then restores the
// remembered resolution.
void CProjectInitPage::FillPanelTypes()
{
    // Adding the first item to an empty combo box makes it current and would emit a change before
    // its roles are set. The block lasts to the end of the method, which is why OnPanelTypeChanged
    // is called by hand below.
    const QSignalBlocker block(m_types);
    m_types->clear();
    if (m_services.docManager != nullptr) {
        const CQ7PanelTypeDatabase& db = m_services.docManager->GetPanelTypeDatabase();
        for (std::size_t i = 0; i < db.RecordCount(); ++i) {
            const CQ7PPF* type = db.RecordAt(i);
            // The type name is the key for the later lookup through FindPanelType and for the
            // remembered choice, so a record without one cannot be offered.
            if (type == nullptr || type->PanelTypeName().empty() || type->IsPrivate() != VARIANT_FALSE) continue;
            const std::int16_t kind = type->GetDeviceClassVariant().iVal();
            if (kind != kPanelClass && kind != kRemoteClass) continue;
            VARIANT product, image;
            type->GetPanelProductName(&product, 0);
            type->GetPanelImageFile(&image, 0);
            // The product name is only what the user reads; without one the type name is shown
            // instead. The type name itself goes into a role.
            std::string text = VariantText(product);
            if (text.empty()) text = type->PanelTypeName();
            m_types->addItem(ToQt(text));
            const int row = m_types->count() - 1;
            m_types->setItemData(row, ToQt(type->PanelTypeName()), kTypeNameRole);
            const std::string picture = VariantText(image);
            // DataFolder ends in a separator, so "PPFs/" follows it directly. An empty string
            // stands for no picture and makes ShowPicture show its text.
            m_types->setItemData(row, picture.empty() ? QString() : ToQt(m_services.DataFolder() + "PPFs/" + picture),
                                 kPictureRole);
        }
    }
    // With nothing to choose, the dependent controls are disabled and the handlers are not run, so
    // no panel type gets selected.
    if (m_types->count() == 0) {
        m_description->setText(QString::fromLatin1(kNoPanelTypes));
        m_resolutions->setEnabled(false);
        m_options->setEnabled(false);
        m_optionsLabel->setEnabled(false);
        return;
    }
    // Stays at the first entry when no type name matches the remembered one. The match ignores
    // case and uses the type name, not the displayed product name.
    int selected = 0;
    for (int i = 0; i < m_types->count(); ++i)
        if (m_types->itemData(i, kTypeNameRole).toString().compare(ToQt(m_rememberedType), Qt::CaseInsensitive) == 0) {
            selected = i;
            break;
        }
    m_types->setCurrentIndex(selected);
    OnPanelTypeChanged();
    // An entry with an extension reads "W x H ext" and is never matched.
    const QString remembered = QStringLiteral("%1 x %2").arg(m_rememberedWidth).arg(m_rememberedHeight);
    // A remembered 800 by 600 is looked up as "800 x 600". The resolution box is not blocked here,
    // so moving off entry 0 runs OnResolutionChanged, which updates the size and the external
    // buttons. Without a match the first entry stays selected.
    const int resolution = m_resolutions->findText(remembered, Qt::MatchFixedString);
    if (resolution >= 0) m_resolutions->setCurrentIndex(resolution);
}

// Resets the size, type and extension first, so a type that cannot be found leaves no values of
// the previous one behind in them, then rebuilds the resolutions and the description for the new
// type.
void CProjectInitPage::OnPanelTypeChanged()
{
    {
        // Clearing the box would otherwise emit a change to index -1 and run OnResolutionChanged
        // while the members still describe the previous type.
        const QSignalBlocker block(m_resolutions);
        m_resolutions->clear();
    }
    m_width = m_height = 0;
    m_panelType.clear();
    m_extension.clear();
    const int index = m_types->currentIndex();
    if (index < 0) {
        UpdateExternalButtons();
        return;
    }
    const std::string name = FromQt(m_types->itemData(index, kTypeNameRole).toString());
    ShowPicture(FromQt(m_types->itemData(index, kPictureRole).toString()));
    CQ7PPF type;
    if (!m_services.FindPanelType(name, &type)) return;
    // Set only after the lookup succeeded, so a non-empty PanelType names a type that was found.
    m_panelType = name;
    std::vector<CQ7Resolutions> resolutions;
    type.GetResolutions(&resolutions);
    const bool designer = m_services.SetupPageDesigner();
    const bool extensions = type.HasExtension() != VARIANT_FALSE;
    {
        const QSignalBlocker block(m_resolutions);
        for (const CQ7Resolutions& r : resolutions) {
            // System-only resolutions are offered only when SetupPageDesigner returns true.
            if (r.IsSystemOnly() && !designer) continue;
            QString text = QStringLiteral("%1 x %2").arg(r.Width()).arg(r.Height());
            // The extension appears in the text only for types that have extensions, but its role
            // is stored for every entry. A size of 800 by 600 with extension "abc" reads "800 x
            // 600 abc".
            if (extensions && !r.Extension().empty()) text += QLatin1Char(' ') + ToQt(r.Extension());
            m_resolutions->addItem(text);
            const int row = m_resolutions->count() - 1;
            m_resolutions->setItemData(row, r.Width(), kWidthRole);
            m_resolutions->setItemData(row, r.Height(), kHeightRole);
            m_resolutions->setItemData(row, ToQt(r.Extension()), kExtensionRole);
        }
        // The signals are still blocked, so the first entry is applied by the OnResolutionChanged
        // call at the end of the method.
        if (m_resolutions->count() > 0) m_resolutions->setCurrentIndex(0);
    }
    // A single resolution leaves nothing to choose, so the box shows it but is disabled.
    m_resolutions->setEnabled(m_resolutions->count() > 1);
    VARIANT description;
    type.GetDescription(&description, 0);
    QString text = ToQt(VariantText(description));
    // The note goes on its own line below the description, or stands alone when the description is
    // empty.
    if (m_resolutions->count() == 0) text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + QString::fromLatin1(kNoResolutions);
    m_description->setText(text);
    OnResolutionChanged();
}

// Takes the size and extension from the roles of the current entry, not from its text. With no
// entry the members keep the zero size and empty extension set by OnPanelTypeChanged.
void CProjectInitPage::OnResolutionChanged()
{
    const int index = m_resolutions->currentIndex();
    if (index >= 0) {
        m_width = m_resolutions->itemData(index, kWidthRole).toInt();
        m_height = m_resolutions->itemData(index, kHeightRole).toInt();
        m_extension = FromQt(m_resolutions->itemData(index, kExtensionRole).toString());
    }
    // A key belongs to one resolution's options, so it must not survive a change of resolution.
    m_externalButtonsKey.clear();
    UpdateExternalButtons();
}

// Rebuilds the option list for the current type and size. The list is enabled only for real
// options; a resolution without any shows one placeholder row, and an unknown type or size leaves
// the list empty.
void CProjectInitPage::UpdateExternalButtons()
{
    // With signals blocked, clearing the list and preselecting the default row do not touch
    // m_externalButtonsKey; it changes when the current row moves afterwards.
    const QSignalBlocker block(m_options);
    m_options->clear();
    bool real = false;
    CQ7PPF type;
    CQ7Resolutions resolution;
    if (!m_panelType.empty() && m_services.FindPanelType(m_panelType, &type) &&
        type.FindResolution({m_width, m_height}, &resolution) == S_OK) {
        CQ7Resolutions::ConfigurationMap options;
        if (resolution.GetExternalButtonConfigurations(&options) == S_OK && !options.empty()) {
            real = true;
            for (const auto& [key, entry] : options) {
                // The row shows the entry's first text, while the map key is kept in the role,
                // where the row handler reads it.
                auto* item = new QListWidgetItem(ToQt(entry.first), m_options);
                item->setData(kKeyRole, ToQt(key));
            }
            for (int i = 0; i < m_options->count(); ++i)
                if (m_options->item(i)->data(kKeyRole).toString() == QLatin1String(CQ7Resolutions::kDefaultKey))
                    m_options->setCurrentRow(i);
        } else {
            new QListWidgetItem(QString::fromLatin1(kNone), m_options);
        }
    }
    m_options->setEnabled(real);
    m_optionsLabel->setEnabled(real);
}

void CProjectInitPage::ShowPicture(const std::string& file)
{
    QPixmap pixmap;
    if (!file.empty()) pixmap.load(ToQt(file));
    // An empty name and a file that fails to load both leave the pixmap null and end in the same
    // text.
    if (pixmap.isNull()) {
        m_picture->setPixmap(QPixmap());
        m_picture->setText(QString::fromLatin1(kNoPicture));
        return;
    }
    // Fits the picture inside 160 by 100 without distortion: one of 320 by 240 becomes 133 by 100,
    // limited by its height.
    m_picture->setPixmap(pixmap.scaled(m_picture->minimumSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void CProjectInitPage::initializePage() { RefocusJobName(); }

void CProjectInitPage::RefocusJobName()
{
    // Selecting the whole text lets the user's next typing replace a refused name.
    m_job->setFocus();
    m_job->selectAll();
}

// Tests only for emptiness, so the buttons react while typing; the rules that need a message wait
// for CheckJobName.
bool CProjectInitPage::isComplete() const { return !m_job->text().isEmpty(); }

// The first rule broken decides the message, so one refusal shows one message. An empty name is
// refused without any, only by returning to the field.
bool CProjectInitPage::CheckJobName()
{
    const std::string job = JobName();
    std::string refusal;
    if (job.empty()) {
        RefocusJobName();
        return false;
    }
    if (HasInvalidNameCharacter(job)) refusal = GetUserMessageText(364);
    else if (job.front() == ' ') refusal = GetUserMessageText(366);
    else if (const HRESULT valid = ValidateResourceFileName(job, VARIANT_TRUE, VARIANT_FALSE); valid != S_OK)
        refusal = GetErrorMessageText(valid);
    if (refusal.empty()) return true;
    m_services.Message(refusal, MB_OK | MB_ICONWARNING);
    RefocusJobName();
    return false;
}

bool CProjectInitPage::validatePage() { return CheckJobName(); }
