/*
 * Builds the page export window in code, fills it from the panel and the stored settings, and
 * turns its state into a run of CPageExportJob. The constructor calls Build first, because the
 * later steps work on the widgets it makes. OnExport gathers the ticked rows, has the settings
 * validated and starts the job, which reports back through hooks that move the selection, the
 * progress bar and the ticks. Widgets hold Unicode text while the model and the settings store use
 * code page 1252, so text crosses between them through Q and S. The settings are written when the
 * dialog is closed, not when an export runs.
 */
#include "ui/dialogs/CPageExportDialog.h"

#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CPageFileList.h"
#include "platform/settings/CSettingsStore.h"
#include "platform/TextCodec.h"
#include "ui/common/CContextHelp.h"
#include "ui/common/dialogs/CYesNoAllCancelDialog.h"
#include "ui/pageexport/CPageExport.h"
#include "ui/viewctl/IUiPrompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// One choice of the format list. The code, not the row number, is stored in the settings and
// handed to the job, so reordering the rows does not change what a stored setting means.
struct SFormat {
    const char* text;
    std::int32_t code;
};
// The order here is the order in the combo box. The first entry is also the fallback when a stored
// code matches none of the rows.
const SFormat kFormats[] = {{"PNG (*.png)", 75}, {"BMP (*.bmp)", 6}, {"JPEG (*.jpg)", 10}};
// Must equal the code of the JPEG row above, since OnFormatChanged compares the two to enable the
// compression controls.
constexpr std::int32_t kJpeg = 10;
// The longest stored text LoadSettings accepts: 259 characters are taken, 260 are ignored and the
// default stays.
constexpr int kMaxStoredText = 259;

// Q turns code page 1252 text into widget text by way of UTF-8, and S goes the opposite way. Text
// from the model or the settings needs Q before it is shown, and S before it goes back.
QString Q(const std::string& text) { return QString::fromStdString(TextCodec::Cp1252ToUtf8(text)); }
std::string S(const QString& text) { return TextCodec::Utf8ToCp1252(text.toStdString()); }

// Reads a text property of the panel. A missing manager, a failed read and a value that is not a
// string all give an empty text, so callers need no error path.
std::string PanelText(CQ7DocManager* dm, std::int32_t property, std::int32_t panelId)
{
    VARIANT v;
    if (!dm || dm->GetProperty(property, &v, panelId, 0, 0, 0, -1, 0) != S_OK || v.vt() != VT_BSTR) return {};
    return v.bstrVal();
}

// A label whose mnemonic moves the focus to its control.
QLabel* Labelled(const char* text, QWidget* control, QWidget* parent)
{
    // A buddy receives the focus when the label's "&" key is pressed, which the label cannot do by
    // itself.
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setBuddy(control);
    return label;
}

// The small pictures of the rows: a sheet for a page; for a popup page the
// sheet with a smaller framed window over its lower right.
QIcon RowIcon(bool popup)
{
    QPixmap picture(16, 16);
    // A new pixmap has undefined contents, so it is cleared before the shapes are drawn.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QColor(64, 64, 64));
    painter.setBrush(Qt::white);
    painter.drawRect(2, 1, 11, 13);
    painter.fillRect(3, 2, 10, 3, QColor(70, 110, 190));
    if (popup) {
        painter.setBrush(QColor(255, 236, 150));
        painter.drawRect(7, 7, 8, 8);
        painter.fillRect(8, 8, 7, 2, QColor(190, 120, 40));
    } else {
        painter.setPen(QColor(150, 150, 150));
        // Three text lines on the sheet, at y = 7, 9 and 11.
        for (int y = 7; y <= 11; y += 2) painter.drawLine(4, y, 11, y);
    }
    return QIcon(picture);
}

// Adds one ticked row per entry and then sorts the list. An entry whose name or page id cannot be
// read gets no row and so can't be exported.
void AddRows(QListWidget* list, const std::vector<CPageFileList>& entries, const QIcon& icon)
{
    for (const CPageFileList& entry : entries) {
        std::string name;
        std::int32_t id = 0;
        if (entry.GetName(&name) != S_OK || entry.GetPageID(&id) != S_OK) continue;
        auto* item = new QListWidgetItem(icon, Q(name), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        // The id travels with the item because sorting separates the row number from the position
        // in entries. OnExport reads it back from the same role.
        item->setData(Qt::UserRole, id);
    }
    list->sortItems(Qt::AscendingOrder);
}

}  // namespace

CPageExportDialog::CPageExportDialog(std::int32_t panelId, Services services, QWidget* parent)
    : QDialog(parent), m_panelId(panelId), m_services(std::move(services))
{
    setObjectName(QStringLiteral("PageExportDialog"));
    setWindowTitle(QStringLiteral("Export Page Images"));
    new CContextHelp(this, kHelpId);
    // Read once here and passed to each export job as its job name.
    m_jobName = PanelText(m_services.docManager, kPropPanelJobName, panelId);
    Build();
    FillLists();
    LoadSettings();
    // Called directly because setCurrentIndex sends no signal when the row stays the same. With
    // the PNG row already current, the compression controls would otherwise stay enabled.
    OnFormatChanged();
}

// Makes the widgets and their connections from top to bottom, without reading the model or the
// settings. The object names let the controls be found from outside by name.
void CPageExportDialog::Build()
{
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    // Makes a titled group with a list in it and hands the list back through out, so both list
    // members are set by the same code.
    auto list = [&](const char* title, const char* name, QListWidget** out) {
        auto* box = new QGroupBox(QString::fromLatin1(title), this);
        auto* inner = new QVBoxLayout(box);
        *out = new QListWidget(box);
        (*out)->setObjectName(QString::fromLatin1(name));
        inner->addWidget(*out);
        lists->addWidget(box);
    };
    list("&Pages", "pages", &m_pages);
    list("Pop&up Pages", "popupPages", &m_popups);
    layout->addLayout(lists);
    auto* selection = new QHBoxLayout;
    auto* all = new QPushButton(QStringLiteral("Select &All"), this);
    auto* none = new QPushButton(QStringLiteral("Dese&lect All"), this);
    all->setObjectName(QStringLiteral("selectAll"));
    none->setObjectName(QStringLiteral("deselectAll"));
    connect(all, &QPushButton::clicked, this, [this] { SelectAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { SelectAll(false); });
    selection->addWidget(all);
    selection->addWidget(none);
    selection->addStretch();
    layout->addLayout(selection);

    auto* grid = new QGridLayout;
    m_folder = new QLineEdit(this);
    m_folder->setObjectName(QStringLiteral("folder"));
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("browse"));
    // The edit changes only when a prompt service exists and AskFolder returns true. Otherwise the
    // folder typed before is kept.
    connect(browse, &QPushButton::clicked, this, [this] {
        std::string chosen;
        if (m_services.prompt && m_services.prompt->AskFolder("Export Directory:", S(m_folder->text()), &chosen))
            m_folder->setText(Q(chosen));
    });
    grid->addWidget(Labelled("Export &Directory:", m_folder, this), 0, 0);
    grid->addWidget(m_folder, 0, 1);
    grid->addWidget(browse, 0, 2);
    m_template = new QLineEdit(this);
    m_template->setObjectName(QStringLiteral("template"));
    grid->addWidget(Labelled("Filename &Template:", m_template, this), 1, 0);
    grid->addWidget(m_template, 1, 1, 1, 2);
    auto* hint = new QLabel(QStringLiteral("Use $P to insert the Panel name and $p to insert the page name into the "
                                           "export filename.  The file extension will be added automatically."),
                            this);
    hint->setWordWrap(true);
    grid->addWidget(hint, 2, 0, 1, 3);
    m_scale = new QSpinBox(this);
    m_scale->setObjectName(QStringLiteral("scale"));
    m_scale->setRange(1, 100);
    grid->addWidget(Labelled("&Scale %:", m_scale, this), 3, 0);
    grid->addWidget(m_scale, 3, 1);
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("format"));
    // The format code goes into the item data, where LoadSettings finds it with findData and the
    // other methods read it with currentData.
    for (const SFormat& format : kFormats) m_format->addItem(QString::fromLatin1(format.text), format.code);
    connect(m_format, &QComboBox::currentIndexChanged, this, [this] { OnFormatChanged(); });
    grid->addWidget(Labelled("File &Format:", m_format, this), 4, 0);
    grid->addWidget(m_format, 4, 1);
    auto* compressionLabel = new QLabel(QStringLiteral("&Compression:"), this);
    m_compression = new QSlider(Qt::Horizontal, this);
    m_compression->setObjectName(QStringLiteral("compression"));
    // LoadSettings clamps the stored value to this same upper end, while OnExport passes maximum()
    // along with the value, so the quality scale follows a change made here.
    m_compression->setRange(0, 10);
    m_compression->setTickPosition(QSlider::TicksBelow);
    compressionLabel->setBuddy(m_compression);
    auto* ends = new QWidget(this);
    auto* endsLayout = new QHBoxLayout(ends);
    endsLayout->setContentsMargins(0, 0, 0, 0);
    endsLayout->addWidget(new QLabel(QStringLiteral("Size"), ends));
    endsLayout->addStretch();
    endsLayout->addWidget(new QLabel(QStringLiteral("Quality"), ends));
    grid->addWidget(compressionLabel, 5, 0);
    grid->addWidget(m_compression, 5, 1);
    grid->addWidget(ends, 6, 1);
    // These three are enabled and disabled together, so that the label and the end captions grey
    // out with the slider.
    m_compressionControls[0] = compressionLabel;
    m_compressionControls[1] = m_compression;
    m_compressionControls[2] = ends;
    layout->addLayout(grid);

    m_displayStates = new QCheckBox(QStringLiteral("Export current d&isplay state for buttons"), this);
    m_popupViews = new QCheckBox(QStringLiteral("Export p&opup pages shown on pages"), this);
    m_overlay = new QCheckBox(QStringLiteral("Export information o&verlay"), this);
    m_displayStates->setObjectName(QStringLiteral("displayStates"));
    m_popupViews->setObjectName(QStringLiteral("popupViews"));
    m_overlay->setObjectName(QStringLiteral("overlay"));
    layout->addWidget(m_displayStates);
    layout->addWidget(m_popupViews);
    layout->addWidget(m_overlay);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    // Visible only while OnExport is running a job.
    m_progress->hide();
    layout->addWidget(m_progress);

    auto* buttons = new QDialogButtonBox(this);
    m_export = buttons->addButton(QStringLiteral("&Export"), QDialogButtonBox::AcceptRole);
    m_export->setObjectName(QStringLiteral("export"));
    m_export->setDefault(true);
    QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("close"));
    // Connected to the button itself and not to the box's accepted signal, so exporting does not
    // end the dialog and several runs can follow each other.
    connect(m_export, &QPushButton::clicked, this, [this] { OnExport(); });
    // Ends in the overridden reject, as does the Escape key, so both ways out store the settings.
    connect(close, &QPushButton::clicked, this, [this] { reject(); });
    layout->addWidget(buttons);
}

// Fills both lists from the document manager. A list whose read fails stays empty without stopping
// the other one.
void CPageExportDialog::FillLists()
{
    CQ7DocManager* dm = m_services.docManager;
    if (!dm) return;
    std::vector<CPageFileList> pages, popups;
    if (dm->GetPageList(m_panelId, &pages) == S_OK) AddRows(m_pages, pages, RowIcon(false));
    // Sub-pages stay, application windows are left out.
    if (dm->GetPopupPageList(m_panelId, &popups, VARIANT_FALSE, VARIANT_TRUE) == S_OK) AddRows(m_popups, popups, RowIcon(true));
}

// Starts from defaults, lets each readable stored value replace its own default, and then sets the
// controls. Without a settings store the defaults are shown.
void CPageExportDialog::LoadSettings()
{
    // The panel's project directory is the default folder until a stored one replaces it.
    std::string folder = PanelText(m_services.docManager, kPropPanelProjectDirectory, m_panelId);
    std::string nameTemplate = "$P - $p";
    std::uint32_t scale = 100, format = 75, compression = 5, displayStates = 1, popups = 1, overlay = 0;
    if (CSettingsStore* store = m_services.settings) {
        const std::string& key = m_services.settingsKey;
        // Reads into a local first, so a failed or overlong read leaves the default untouched. An
        // empty text read with S_OK does replace it.
        auto text = [&](const char* name, std::string* out) {
            std::string value;
            if (store->GetText(SettingsHive::CurrentUser, key, name, &value) == S_OK &&
                value.size() <= static_cast<std::size_t>(kMaxStoredText))
                *out = value;
        };
        auto number = [&](const char* name, std::uint32_t* out) {
            std::uint32_t value = 0;
            if (store->GetDword(SettingsHive::CurrentUser, key, name, &value) == S_OK) *out = value;
        };
        text("ExportDirectory", &folder);
        text("FilenameTemplate", &nameTemplate);
        number("Scale", &scale);
        number("FileFormat", &format);
        number("Compression", &compression);
        number("ExportDisplayState", &displayStates);
        number("ExportPopupViews", &popups);
        number("ShowFunctionCodes", &overlay);
    }
    m_folder->setText(Q(folder));
    m_template->setText(Q(nameTemplate));
    // Limited while still unsigned, so a huge stored number can't turn negative in the cast. A
    // stored 250 becomes 100, and a stored 0 is raised to 1 by the spin box's own range.
    m_scale->setValue(static_cast<int>(std::min<std::uint32_t>(scale, 100)));
    // findData gives -1 for a code that is not in kFormats, and row 0, PNG, is then chosen.
    const int row = m_format->findData(static_cast<int>(format));
    m_format->setCurrentIndex(row >= 0 ? row : 0);
    m_compression->setValue(static_cast<int>(std::min<std::uint32_t>(compression, 10)));
    m_displayStates->setChecked(displayStates != 0);
    m_popupViews->setChecked(popups != 0);
    m_overlay->setChecked(overlay != 0);
}

// Writes the controls under the same value names LoadSettings reads; a name changed in one method
// must change in the other. Without a settings store nothing is kept.
void CPageExportDialog::StoreSettings()
{
    CSettingsStore* store = m_services.settings;
    if (!store) return;
    const std::string& key = m_services.settingsKey;
    // A named object, so that it lives until the function returns and spans all the writes below.
    CSettingsBatch batch(*store);
    store->SetText(SettingsHive::CurrentUser, key, "ExportDirectory", S(m_folder->text()));
    store->SetText(SettingsHive::CurrentUser, key, "FilenameTemplate", S(m_template->text()));
    store->SetDword(SettingsHive::CurrentUser, key, "Scale", static_cast<std::uint32_t>(m_scale->value()));
    store->SetDword(SettingsHive::CurrentUser, key, "FileFormat",
                    static_cast<std::uint32_t>(m_format->currentData().toInt()));
    store->SetDword(SettingsHive::CurrentUser, key, "Compression", static_cast<std::uint32_t>(m_compression->value()));
    store->SetDword(SettingsHive::CurrentUser, key, "ExportDisplayState", m_displayStates->isChecked() ? 1 : 0);
    store->SetDword(SettingsHive::CurrentUser, key, "ExportPopupViews", m_popupViews->isChecked() ? 1 : 0);
    store->SetDword(SettingsHive::CurrentUser, key, "ShowFunctionCodes", m_overlay->isChecked() ? 1 : 0);
}

void CPageExportDialog::reject()
{
    // Stored before the base class ends the dialog.
    StoreSettings();
    QDialog::reject();
}

// Enables the compression controls for JPEG alone. With no current row, currentData gives 0, which
// counts as not JPEG.
void CPageExportDialog::OnFormatChanged()
{
    const bool jpeg = m_format->currentData().toInt() == kJpeg;
    for (QWidget* control : m_compressionControls)
        if (control) control->setEnabled(jpeg);
}

void CPageExportDialog::SelectAll(bool checked)
{
    for (QListWidget* list : {m_pages, m_popups}) {
        // Repainting is held back while the ticks change, so a long list is redrawn once and not
        // row by row.
        list->setUpdatesEnabled(false);
        for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        list->setUpdatesEnabled(true);
    }
}

// Shows a text through the prompt service if there is one. The plain box used otherwise has just
// an OK button and takes no account of style.
int CPageExportDialog::Message(const std::string& text, unsigned style)
{
    if (m_services.prompt) return m_services.prompt->ShowMessage(text, style, "Export Page Images");
    return QMessageBox::information(this, windowTitle(), Q(text)) == QMessageBox::Ok ? IDOK : IDCANCEL;
}

// Works in a fixed order: collect the rows, fill the settings, validate, set the remaining hooks,
// then run. Nothing is shown as in progress until validation has passed.
void CPageExportDialog::OnExport()
{
    // entries and rows run in parallel: entries[i] belongs to rows[i], which lets the hooks find
    // the list item. names holds every row, ticked or not. With three pages and the second
    // unticked, names has 3 elements, entries has 2, and rows[1] is the third page.
    std::vector<CPageExportJob::SEntry> entries;
    std::vector<QListWidgetItem*> rows;
    std::vector<std::string> names;
    for (QListWidget* list : {m_pages, m_popups})
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            names.push_back(S(item->text()));
            if (item->checkState() != Qt::Checked) continue;
            entries.push_back({item->data(Qt::UserRole).toInt(), S(item->text())});
            rows.push_back(item);
        }
    if (entries.empty()) {
        Message("No Pages or Popups were selected for export.", MB_OK | MB_ICONWARNING);
        return;
    }
    CPageExportJob::SSettings settings;
    // The folder stays UTF-8, while the template and the names are code page 1252. The overwrite
    // question below converts its file path from UTF-8 to match.
    settings.folder = m_folder->text().toStdString();
    settings.nameTemplate = S(m_template->text());
    settings.jobName = m_jobName;
    // PNG's code stands in when the combo box has no current row.
    settings.formatCode = m_format->currentIndex() >= 0 ? m_format->currentData().toInt() : 75;
    settings.qualityFactor = CPageExport::QualityFactor(m_compression->value(), m_compression->maximum());
    settings.scale = m_scale->value();
    settings.displayStates = m_displayStates->isChecked();
    settings.popups = m_popupViews->isChecked();
    settings.overlay = m_overlay->isChecked();

    CPageExportJob::SHooks hooks;
    // Set before Validate, which receives the hooks and can report a problem through this one.
    hooks.message = [this](const std::string& text, unsigned style) { return Message(text, style); };
    if (!CPageExportJob::Validate(settings, names, hooks)) return;
    // A function given in the services replaces the dialog, so the question can be answered
    // without a window.
    hooks.askOverwrite = m_services.askOverwrite ? m_services.askOverwrite : [this](const std::string& file) {
        CYesNoAllCancelDialog question(this);
        question.SetTexts("Confirm Overwrite", "File " + TextCodec::Utf8ToCp1252(file) + " already exists; overwrite?");
        switch (question.exec()) {
        case CYesNoAllCancelDialog::kYes: return CPageExportJob::kYes;
        case CYesNoAllCancelDialog::kYesAll: return CPageExportJob::kYesAll;
        case CYesNoAllCancelDialog::kNo: return CPageExportJob::kNo;
        case CYesNoAllCancelDialog::kNoAll: return CPageExportJob::kNoAll;
        // Any other result, such as closing the question with Escape, cancels.
        default: return CPageExportJob::kCancel;
        }
    };
    // This hook and the next hold a reference to the local rows, so they must not be kept beyond
    // this call.
    hooks.rowStarted = [&rows](std::size_t row) {
        rows[row]->listWidget()->setCurrentItem(rows[row]);
    };
    // A finished row loses its tick. After a cancelled run the rows not reported as done are still
    // ticked, and pressing Export again takes up just those.
    hooks.rowDone = [this, &rows](std::size_t done, std::size_t row) {
        m_progress->setValue(static_cast<int>(done));
        rows[row]->setCheckState(Qt::Unchecked);
        // Lets the bar and the lists repaint during the run. User input is held back, so a click
        // can't start a second export while this one is using rows.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // The bar's full length is the number of ticked rows, not of all rows.
    m_progress->setRange(0, static_cast<int>(entries.size()));
    m_progress->setValue(0);
    m_progress->show();
    // Override cursors are stacked, so this call needs the matching restore after the run.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CPageExport exporter(m_services.docManager, m_services.pageViews, m_services.borders);
    CPageExportJob::Run(exporter, m_panelId, entries, settings, hooks);
    QApplication::restoreOverrideCursor();
    m_progress->hide();
}
