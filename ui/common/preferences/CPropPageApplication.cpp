#include "ui/common/preferences/CPropPageApplication.h"

#include "support-libs/fggraphics/CImageCache.h"
#include "ui/common/preferences/CPreferences.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace Ravlin5 {

namespace {

constexpr std::int32_t kMegabyte = 1048576;

}  // namespace

CPropPageApplication::CPropPageApplication(const CPreferencesSheetServices& services, QWidget* parent)
    : CPreferencePage(services, kHelpId, parent)
{
    auto* layout = new QVBoxLayout(this);
    const auto box = [this](const char* text) {
        auto* b = new QCheckBox(QString::fromUtf8(text), this);
        connect(b, &QCheckBox::clicked, this, [this] { SetModified(); });
        return b;
    };
    auto* startup = new QGroupBox(QStringLiteral("Startup"), this);
    auto* startupLayout = new QVBoxLayout(startup);
    m_useSgfn = box("&Prompt for system generated name");
    m_reload = box("Reload last &workspace");
    m_expand = box("&Expand Workspace Navigator");
    for (QCheckBox* b : {m_useSgfn, m_reload, m_expand}) startupLayout->addWidget(b);
    auto* misc = new QGroupBox(QStringLiteral("Miscellaneous"), this);
    auto* miscLayout = new QVBoxLayout(misc);
    m_flush = box("&Flush closed pages on save");
    m_backup = box("Create &backup copy");
    m_copyNames = box("Use \" - &Copy\" postfixes");
    m_retainTool = box("Retain selected &tool");
    m_archive = box("Archive resources into libraries");
    for (QCheckBox* b : {m_flush, m_backup, m_copyNames, m_retainTool, m_archive}) miscLayout->addWidget(b);
    // Kept, loaded and applied, but not offered.
    m_archive->setVisible(false);
    m_archive->setEnabled(false);
    auto* cacheRow = new QHBoxLayout;
    auto* cacheLabel = new QLabel(QStringLiteral("Image cache &size (MB):"), this);
    m_cache = new QLineEdit(this);
    m_cache->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), m_cache));
    cacheLabel->setBuddy(m_cache);
    cacheRow->addWidget(cacheLabel);
    cacheRow->addWidget(m_cache);
    miscLayout->addLayout(cacheRow);
    connect(m_cache, &QLineEdit::textEdited, this, [this](const QString& t) { OnCacheEdited(t); });
    auto* warnings = new QGroupBox(QStringLiteral("Warning Messages"), this);
    auto* warningsLayout = new QVBoxLayout(warnings);
    m_inUse = box("When deleting resources in use");
    warningsLayout->addWidget(m_inUse);
    m_reset = new QPushButton(QStringLiteral("&Reset"), this);
    connect(m_reset, &QPushButton::clicked, this, [this] { ResetValues(); });
    layout->addWidget(startup);
    layout->addWidget(misc);
    layout->addWidget(warnings);
    layout->addWidget(m_reset, 0, Qt::AlignRight);
    layout->addStretch();
}

void CPropPageApplication::OnInitDialog()
{
    // The sheet loads this page's values itself.
}

void CPropPageApplication::LoadValues()
{
    m_useSgfn->setChecked(m_preferences->GetUseSGFN());
    m_reload->setChecked(m_preferences->GetReload());
    m_expand->setChecked(m_preferences->GetExpandWorkspace());
    m_flush->setChecked(m_preferences->GetFlushPagesOnSave());
    m_backup->setChecked(m_preferences->GetCreateBackup());
    m_copyNames->setChecked(m_preferences->GetDefaultNamesOnCopies());
    m_retainTool->setChecked(m_preferences->GetRetainTool());
    m_archive->setChecked(m_preferences->GetArchiveResources());
    m_inUse->setChecked(m_preferences->GetInUseWarning());
    m_cacheMegabytes = m_preferences->GetImageCacheSize() / kMegabyte;
    m_cache->setMaxLength(4);
    m_cache->setText(QString::number(m_cacheMegabytes));
}

void CPropPageApplication::OnCacheEdited(const QString& text)
{
    if (text.isEmpty()) return;
    bool ok = false;
    std::int64_t value = text.left(5).toLongLong(&ok);
    if (!ok) return;
    if (value > kMaxCacheMegabytes) {
        value = kMaxCacheMegabytes;
        m_cache->setText(QString::number(kMaxCacheMegabytes));
    }
    if (value * kMegabyte != m_preferences->GetImageCacheSize() && m_initialised) SetModified();
}

void CPropPageApplication::ApplyValues()
{
    if (!m_initialised) return;
    m_preferences->SetReload(m_reload->isChecked());
    m_preferences->SetExpandWorkspace(m_expand->isChecked());
    m_preferences->SetFlushPagesOnSave(m_flush->isChecked());
    m_preferences->SetCreateBackup(m_backup->isChecked());
    m_preferences->SetRetainTool(m_retainTool->isChecked());
    m_preferences->SetDefaultNamesOnCopies(m_copyNames->isChecked());
    m_preferences->SetArchiveResources(m_archive->isChecked());
    m_preferences->SetUseSGFN(m_useSgfn->isChecked());
    m_preferences->SetInUseWarning(m_inUse->isChecked());
    bool ok = false;
    const int megabytes = m_cache->text().left(4).toInt(&ok);
    if (ok) {
        m_cacheMegabytes = std::min(megabytes, kMaxCacheMegabytes);
        const auto bytes = static_cast<std::int32_t>(static_cast<float>(m_cacheMegabytes) * 1048576.0f);
        m_preferences->SetImageCacheSize(bytes);
        if (m_services.imageCache != nullptr) (void)m_services.imageCache->SetCapacity(bytes);
    }
    SetModified(false);
}

void CPropPageApplication::ResetValues()
{
    m_preferences->ResetApplicationDefaults();
    if (m_initialised) LoadValues();
    SetModified();
}

}  // namespace Ravlin5
