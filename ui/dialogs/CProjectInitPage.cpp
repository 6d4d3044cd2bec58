#include "ui/dialogs/CProjectInitPage.h"

#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7PPF.h"
#include "model/resources/CQ7PanelTypeDatabase.h"
#include "model/resources/QXDMUtil.h"
#include "ui/common/CContextHelp.h"
#include "ui/common/controls/CExternalButtonsListBox.h"
#include "ui/common/controls/CPanelComboBox.h"
#include "ui/common/controls/CResolutionComboBox.h"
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
constexpr std::int16_t kPanelClass = 1;
constexpr std::int16_t kRemoteClass = 2;
}  // namespace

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
    CPickerContext context;
    context.docManager = m_services.docManager;
    context.supportFilesPath = [services = m_services] { return services.DataFolder(); };
    if (m_services.preferences != nullptr)
        context.setupPageDesigner = [services = m_services] { return services.SetupPageDesigner(); };
    m_types = new CPanelComboBox(this);
    m_types->SetContext(context);
    m_types->AcceptDeviceClass(kPanelClass);
    m_types->AcceptDeviceClass(kRemoteClass);
    m_types->setObjectName(QStringLiteral("panelType"));
    form->addRow(QStringLiteral("&Panel type:"), m_types);
    m_resolutions = new Ravlin5::CResolutionComboBox(this);
    m_resolutions->SetContext(context);
    m_resolutions->setObjectName(QStringLiteral("resolution"));
    form->addRow(QStringLiteral("&Resolution:"), m_resolutions);
    m_optionsLabel = new QLabel(QStringLiteral("E&xternal Buttons Options:"), this);
    m_options = new Ravlin5::CExternalButtonsListBox(this);
    m_options->setObjectName(QStringLiteral("externalButtons"));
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
    m_picture->setMinimumSize(160, 100);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setStyleSheet(QStringLiteral("background: white"));
    groupLayout->addWidget(m_picture);
    layout->addWidget(group);
    m_sgfn = new QCheckBox(QStringLiteral("&Use system generated file name"), this);
    m_sgfn->setObjectName(QStringLiteral("useSgfn"));
    layout->addWidget(m_sgfn);

    connect(m_job, &QLineEdit::textChanged, this, &QWizardPage::completeChanged);
    connect(m_types, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { OnPanelTypeChanged(); });
    connect(m_resolutions, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { OnResolutionChanged(); });
    connect(m_options, &QListWidget::currentRowChanged, this, [this](int row) {
        m_externalButtonsKey.clear();
        m_options->GetKey(row, &m_externalButtonsKey);
    });
}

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

void CProjectInitPage::FillPanelTypes()
{
    const QSignalBlocker block(m_types);
    m_types->ClearPanelTypes();
    m_types->FillPanelTypes();
    if (m_types->count() == 0) {
        m_description->setText(QString::fromLatin1(kNoPanelTypes));
        m_resolutions->setEnabled(false);
        m_options->setEnabled(false);
        m_optionsLabel->setEnabled(false);
        return;
    }
    const int found = m_types->FindPanelType(m_rememberedType);
    m_types->setCurrentIndex(found >= 0 ? found : 0);
    OnPanelTypeChanged();
    // An entry with an extension reads "W x H ext" and is never matched.
    const int resolution = m_resolutions->FindResolution(m_rememberedWidth, m_rememberedHeight);
    if (resolution >= 0 && m_resolutions->EntryAt(resolution)->hasExtension == 0) m_resolutions->setCurrentIndex(resolution);
}

void CProjectInitPage::OnPanelTypeChanged()
{
    {
        const QSignalBlocker block(m_resolutions);
        m_resolutions->ClearResolutions();
    }
    m_width = m_height = 0;
    m_panelType.clear();
    m_extension.clear();
    const int index = m_types->currentIndex();
    const std::string* name = m_types->GetPanelTypeAt(index);
    if (name == nullptr) {
        UpdateExternalButtons();
        return;
    }
    ShowPicture(m_types->GetImagePathAt(index));
    CQ7PPF type;
    if (!m_services.FindPanelType(*name, &type)) return;
    m_panelType = *name;
    {
        const QSignalBlocker block(m_resolutions);
        m_resolutions->FillResolutions(&type);
    }
    VARIANT description;
    type.GetDescription(&description, 0);
    QString text = ToQt(VariantText(description));
    if (m_resolutions->count() == 0) text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + QString::fromLatin1(kNoResolutions);
    m_description->setText(text);
    OnResolutionChanged();
}

void CProjectInitPage::OnResolutionChanged()
{
    const int index = m_resolutions->currentIndex();
    if (index >= 0) {
        m_resolutions->GetSelectedResolution(&m_width, &m_height);
        if (const auto* entry = m_resolutions->EntryAt(index)) m_extension = entry->extension;
    }
    m_externalButtonsKey.clear();
    UpdateExternalButtons();
}

void CProjectInitPage::UpdateExternalButtons()
{
    const QSignalBlocker block(m_options);
    m_options->Clear();
    bool real = false;
    CQ7PPF type;
    CQ7Resolutions resolution;
    if (!m_panelType.empty() && m_services.FindPanelType(m_panelType, &type) &&
        type.FindResolution({m_width, m_height}, &resolution) == S_OK) {
        real = m_options->Fill(&resolution) == S_OK;
        if (real) {
            const int row = m_options->FindKey(CQ7Resolutions::kDefaultKey);
            if (row >= 0) m_options->setCurrentRow(row);
        }
    }
    m_options->setEnabled(real);
    m_optionsLabel->setEnabled(real);
}

void CProjectInitPage::ShowPicture(const std::string& file)
{
    QPixmap pixmap;
    if (!file.empty()) pixmap.load(ToQt(file));
    if (pixmap.isNull()) {
        m_picture->setPixmap(QPixmap());
        m_picture->setText(QString::fromLatin1(kNoPicture));
        return;
    }
    m_picture->setPixmap(pixmap.scaled(m_picture->minimumSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void CProjectInitPage::initializePage() { RefocusJobName(); }

void CProjectInitPage::RefocusJobName()
{
    m_job->setFocus();
    m_job->selectAll();
}

bool CProjectInitPage::isComplete() const { return !m_job->text().isEmpty(); }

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
