/*
 * Builds and runs the dialog that edits one dynamic image, resource or data source. The
 * constructor makes the same widgets for each kind; SetValues() supplies the data, and exec()
 * copies it into the widgets and shows those that fit the kind. accept() reads the widgets back,
 * checks them and stores them in m_values only when every check passes, so SetValues() must come
 * before exec() and GetValues() after an accepted close. The name given on entry is kept apart, as
 * it decides between create and edit mode and is exempt from the duplicate check.
 */
#include "ui/resources/CDynamicResourceDialog.h"

#include "model/core/CUserPrompt.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7DynamicImage.h"
#include "model/resources/CQ8DynamicData.h"
#include "model/resources/CQ8DynamicDataList.h"
#include "model/resources/QXDMUtil.h"
#include "platform/TextCodec.h"
#include "platform/file/FilePaths.h"
#include "ui/common/CContextHelp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Model strings are Windows-1252 and Qt's are Unicode; these two overloads convert through UTF-8,
// one for each direction.
QString Text(const std::string& text) { return QString::fromStdString(TextCodec::Cp1252ToUtf8(text)); }
std::string Text(const QLineEdit* field) { return TextCodec::Utf8ToCp1252(field->text().toStdString()); }

// Host and path lose "\" and "/" at the front and "\", "/" and blanks at the end.
std::string TrimSlashes(const std::string& text)
{
    // Slashes inside the text stay: "//server/share/ " has first = 2 and last = 13, which gives
    // "server/share".
    const std::size_t first = text.find_first_not_of("\\/");
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of("\\/ ");
    return last < first ? std::string() : text.substr(first, last - first + 1);
}

// Leading blanks are kept. Text of white space alone becomes empty, which accept() then refuses as
// a missing file.
std::string TrimTrailingSpace(const std::string& text)
{
    const std::size_t last = text.find_last_not_of(" \t\r\n\v\f");
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

}  // namespace

CDynamicResourceDialog::CDynamicResourceDialog(const CResourceServices& services, std::int32_t panelId,
                                               std::int32_t kind, QWidget* parent)
    : QDialog(parent), m_services(services), m_panelId(panelId), m_kind(kind)
{
    setObjectName(QStringLiteral("DynamicResourceDialog"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Adds a labelled row and names the field after its id, for example "Edit1534" for the name.
    // The call order below is the order of the rows.
    const auto edit = [&](int id, const char* label) {
        auto* field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("Edit%1").arg(id));
        form->addRow(QString::fromLatin1(label), field);
        return field;
    };
    m_name = edit(kName, "&Name:");
    m_host = edit(kHost, "&Host:");
    m_path = edit(kPath, "P&ath:");
    m_file = edit(kFile, "&File:");
    m_user = edit(kUser, "&User:");
    m_password = edit(kPassword, "Pa&ssword:");
    m_password->setEchoMode(QLineEdit::Password);
    m_refresh = new QSpinBox(this);
    m_refresh->setObjectName(QStringLiteral("Edit%1").arg(kRefresh));
    m_refresh->setRange(0, kMaxRefresh);
    form->addRow(QStringLiteral("&Refresh Rate:"), m_refresh);
    // The protocol cannot be changed here: its row stays hidden.
    m_protocolLabel = new QLabel(QStringLiteral("&Protocol:"), this);
    m_protocolList = new QComboBox(this);
    m_protocolList->setObjectName(QStringLiteral("Combo%1").arg(kProtocol));
    m_protocolLabel->hide();
    m_protocolList->hide();
    layout->addLayout(form);
    auto* lower = new QHBoxLayout;
    auto* flags = new QVBoxLayout;
    m_preserve = new QCheckBox(QStringLiteral("Refresh only at panel startup"), this);
    m_forceReload = new QCheckBox(QStringLiteral("&Force data reload"), this);
    flags->addWidget(m_preserve);
    flags->addWidget(m_forceReload);
    flags->addStretch(1);
    lower->addLayout(flags);
    m_formatGroup = new QGroupBox(QStringLiteral("Format"), this);
    auto* formats = new QVBoxLayout(m_formatGroup);
    const char* formatTexts[] = {"&XPort", "CSV (&Headers)", "CS&V"};
    for (int i = 0; i < 3; ++i) {
        m_formats[i] = new QRadioButton(QString::fromLatin1(formatTexts[i]), m_formatGroup);
        // Relies on the three format ids being consecutive: 1309, 1310 and 1311 for i = 0, 1 and
        // 2.
        m_formats[i]->setObjectName(QStringLiteral("Radio%1").arg(kXport + i));
        formats->addWidget(m_formats[i]);
        // Formats count from 1, buttons from 0. The click stores the format at once, so accept()
        // does not collect it; clicked is not emitted by setChecked(), so filling the dialog does
        // not run this.
        connect(m_formats[i], &QRadioButton::clicked, this, [this, i] { m_values.format = i + 1; });
    }
    lower->addWidget(m_formatGroup);
    layout->addLayout(lower);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDynamicResourceDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(m_refresh, &QSpinBox::valueChanged, this, [this] { OnRefreshChanged(); });

    // The names of the panel's other resources of the kind, for the check.
    if (CQ7DocManager* dm = m_services.docManager) {
        // In edit mode the list also holds the edited resource's own name, which NameTaken()
        // skips. For kDynamicResource nothing is collected, and accept() leaves out the check.
        if (kind == kDynamicImage) {
            std::vector<CQ7DynamicImage> images;
            if (dm->GetDynamicImageList(panelId, &images) == S_OK)
                for (const CQ7DynamicImage& image : images) m_otherNames.push_back(image.ResourceName());
        } else if (kind == kDynamicData) {
            CQ8DynamicDataList sources;
            if (dm->GetDynamicDataList(panelId, &sources) == S_OK)
                for (std::size_t i = 0; i < sources.Count(); ++i)
                    m_otherNames.push_back(sources.At(i)->ResourceName());
        }
    }
}

CDynamicResourceDialog::~CDynamicResourceDialog() = default;

void CDynamicResourceDialog::SetValues(const CDynamicResourceValues& values)
{
    m_values = values;
    // Stays as given while accept() overwrites m_values.name. An empty name means create mode.
    m_nameOnEntry = values.name;
}

QLineEdit* CDynamicResourceDialog::Field(int id) const
{
    switch (id) {
    case kName: return m_name;
    case kHost: return m_host;
    case kPath: return m_path;
    case kFile: return m_file;
    case kUser: return m_user;
    case kPassword: return m_password;
    default: return nullptr;
    }
}

QRadioButton* CDynamicResourceDialog::FormatButton(int format) const
{
    // Maps format 1 to 3 onto index 0 to 2; other values give null.
    return format >= 1 && format <= 3 ? m_formats[format - 1] : nullptr;
}

std::uint32_t CDynamicResourceDialog::HelpId() const
{
    // Images and plain resources share one pair of ids, data sources have their own.
    if (m_kind == kDynamicData) return IsCreateMode() ? 163 : 164;
    return IsCreateMode() ? 24 : 105;
}

int CDynamicResourceDialog::exec()
{
    // The widgets are refilled from m_values at every run, before the modal loop starts.
    Initialise();
    return QDialog::exec();
}

void CDynamicResourceDialog::Initialise()
{
    // Keeps OnRefreshChanged() idle while setValue() below emits valueChanged; the visibility is
    // settled once at the end.
    m_initialised = false;
    new CContextHelp(this, HelpId());
    const char* what = m_kind == kDynamicData ? "Dynamic Data Source"
                       : m_kind == kDynamicResource ? "Dynamic Resource"
                                                    : "Dynamic Image";
    setWindowTitle(QString::fromLatin1(IsCreateMode() ? "Create " : "Edit ") + QString::fromLatin1(what));
    m_name->setText(Text(m_values.name));
    m_protocolList->clear();
    const PROPERTYDESCRIPTOR* descriptor = nullptr;
    if (FindPropertyDescriptor(kPropDynamicProtocol, &descriptor) == S_OK && descriptor->enumeration != nullptr)
        for (const PROPERTYENUMENTRY* e = descriptor->enumeration; e->name != nullptr; ++e)
            if (e->hidden == 0) m_protocolList->addItem(QString::fromLatin1(e->name), e->value);
    const int at = m_protocolList->findData(m_values.protocol);
    m_protocolList->setCurrentIndex(at >= 0 ? at : 0);
    m_host->setText(Text(m_values.host));
    m_path->setText(Text(m_values.path));
    m_file->setText(Text(m_values.file));
    m_user->setText(Text(m_values.user));
    m_password->setText(Text(m_values.password));
    m_preserve->setChecked(m_values.preserve);
    m_forceReload->setChecked(m_values.forceReload);
    // Limits the rate to what the box accepts: 5000 shows as 3600 and -5 as 0. m_values keeps the
    // old number until OK.
    m_refresh->setValue(std::max(0, std::min(kMaxRefresh, m_values.refresh)));
    const bool data = m_kind == kDynamicData;
    m_forceReload->setVisible(data);
    m_formatGroup->setVisible(data);
    if (data) {
        // An unknown format falls back to 1, so the index below stays within 0 to 2 and one button
        // is always checked.
        if (m_values.format != 2 && m_values.format != 3) m_values.format = 1;
        m_formats[m_values.format - 1]->setChecked(true);
    }
    // The startup-only flag is offered just for a refresh rate of 0 and not for data sources;
    // OnRefreshChanged() applies the same rule while the user edits.
    m_preserve->setVisible(!data && m_refresh->value() == 0);
    m_initialised = true;
}

void CDynamicResourceDialog::OnRefreshChanged()
{
    if (!m_initialised) return;
    m_preserve->setVisible(m_refresh->value() == 0 && m_kind != kDynamicData);
}

// Shows the warning, then puts the focus on the field with its text selected, so typing replaces
// the entry. The cast gives null for a widget that is not a line edit, which then only gets the
// focus.
bool CDynamicResourceDialog::Refuse(const char* text, QWidget* field)
{
    m_services.Message(text, MB_OK | MB_ICONWARNING);
    field->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
    return false;
}

bool CDynamicResourceDialog::NameTaken(const std::string& name) const
{
    for (const std::string& other : m_otherNames) {
        // Lets an edited resource keep its name. With "A" and "B" in the list and "A" being
        // edited, "A" passes and "B" is refused. In create mode nothing is skipped.
        if (!m_nameOnEntry.empty() && ResourceNamesEqual(other, m_nameOnEntry)) continue;
        if (ResourceNamesEqual(other, name)) return true;
    }
    return false;
}

// Each failed check returns without calling QDialog::accept(), so the dialog stays open and
// m_values keeps its previous name, address and flags. The first failure is the only one reported.
void CDynamicResourceDialog::accept()
{
    // With no protocols listed the current index is -1, and the protocol passed in is kept.
    const std::int32_t protocol =
        m_protocolList->currentIndex() >= 0 ? m_protocolList->currentData().toInt() : m_values.protocol;
    const std::string name = Text(m_name);
    const std::string host = TrimSlashes(Text(m_host));
    const std::string path = TrimSlashes(Text(m_path));
    const std::string file = TrimTrailingSpace(Text(m_file));
    const std::string user = Text(m_user);
    const std::string password = Text(m_password);
    // The trimmed texts go back into the fields, so the user sees what is being checked and the
    // control character test below reads the same text.
    m_host->setText(Text(host));
    m_path->setText(Text(path));

    if (name.empty()) {
        Refuse(kEmptyName, m_name);
        return;
    }
    if (name.find_first_of("|.:*?<>/\\\"") != std::string::npos) {
        Refuse(kInvalidName, m_name);
        return;
    }
    if (m_kind != kDynamicResource && NameTaken(name)) {
        Refuse(kNameInUse, m_name);
        return;
    }
    if (host.empty()) {
        Refuse(kEmptyHost, m_host);
        return;
    }
    // Outer slashes are already trimmed, so this catches an inner one: "server/share" is refused,
    // while "server/" has become "server".
    if (host.find_first_of("\\/") != std::string::npos) {
        Refuse(kHostNameOnly, m_host);
        return;
    }
    if (host.find(' ') != std::string::npos) {
        Refuse(kHostSpaces, m_host);
        return;
    }
    if (file.empty()) {
        Refuse(kEmptyFile, m_file);
        return;
    }
    // Only FTP needs a user. Path and password may be empty for any protocol.
    if (user.empty() && protocol == CQ7DynamicResource::kProtocolFtp) {
        Refuse(kEmptyUser, m_user);
        return;
    }
    const std::pair<const char*, QLineEdit*> checked[] = {{"name", m_name}, {"host", m_host}, {"path", m_path},
                                                          {"file", m_file}, {"user", m_user},
                                                          {"password", m_password}};
    // The array's order decides which field is reported first. The longest message, the one for
    // "password", has 52 characters and fits the buffer.
    for (const auto& [what, field] : checked) {
        if (!HasControlCharacter(Text(field))) continue;
        char text[96];
        std::snprintf(text, sizeof text, kControlCharactersFormat, what);
        Refuse(text, field);
        return;
    }
    // All checks have passed, so the entries are stored together before the base class closes the
    // dialog as accepted.
    m_values.name = name;
    m_values.protocol = protocol;
    m_values.host = host;
    m_values.path = path;
    m_values.file = file;
    m_values.user = user;
    m_values.password = password;
    m_values.refresh = m_refresh->value();
    m_values.preserve = m_preserve->isChecked();
    m_values.forceReload = m_forceReload->isChecked();
    QDialog::accept();
}
