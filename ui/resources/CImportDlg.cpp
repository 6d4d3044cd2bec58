/*
 * Picks files for import in an open dialog extended with a preview pane, a Play button and an
 * overwrite box. The chosen kind sets the filter list; with both kinds offered, the selected
 * filter switches between picture and sound mode. Each change of the current file stops playback,
 * then either enables Play or redraws the preview. Accepting a choice of files runs OnFileNameOK,
 * which may ask the user and keep the dialog open. The sound graph lives from OnPlay until
 * StopPlayback or ReleaseGraph, and the destructor takes the same path.
 */
#include "ui/resources/CImportDlg.h"

#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/Q7ResourceCommands.h"
#include "platform/TextCodec.h"
#include "platform/imaging/CImageBitmap.h"
#include "platform/imaging/CImagingLibrary.h"
#include "ui/resources/CResourceServices.h"
#include "ui/resources/ISoundGraph.h"
#include "ui/resources/ResourcePicture.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <cstdio>

namespace {

// One line of the type list; patterns are separated by semicolons, and sound tells OnTypeChange
// which mode the line needs.
struct FilterEntry {
    const char* description;
    const char* patterns;
    bool sound;
};

const FilterEntry kImageFilters[] = {
    {"All Supported Image Files", "*.bmp; *.iff; *.jpg; *.pct; *.png; *.tga; *.wmf", false},
    {"Windows Bitmap (*.bmp)", "*.bmp", false},
    {"Interchange File Format (*.iff)", "*.iff", false},
    {"Joint Photographic Expert Group (*.jpg)", "*.jpg", false},
    {"Macintosh Pict (*.pct)", "*.pct", false},
    {"Portable Network Graphics (*.png)", "*.png", false},
    {"TrueVision Targa (*.tga)", "*.tga", false},
    {"Windows Meta File (*.wmf)", "*.wmf", false},
};
const FilterEntry kSoundFilters[] = {
    {"All Supported Sound Files", "*.wav; *.mp3;", true},
    {"Wave Files (*.wav)", "*.wav", true},
    {"MP3 (*.mp3)", "*.mp3", true},
};
// The order counts: OnTypeChange takes the position of the selected filter as an index into this
// table to read its sound flag.
const FilterEntry kBothFilters[] = {
    {"All Supported Image Files", "*.bmp; *.iff; *.jpg; *.pct; *.png; *.tga; *.wmf", false},
    {"All Supported Sound Files", "*.wav; *.mp3;", true},
    {"Windows Bitmap (*.bmp)", "*.bmp", false},
    {" Interchange File Format (*.iff)", "*.iff", false},
    {"Joint Photographic Expert Group (*.jpg)", "*.jpg", false},
    {"Macintosh Pict (*.pct)", "*.pct", false},
    {"Portable Network Graphics (*.png)", "*.png", false},
    {"TrueVision Targa (*.tga)", "*.tga", false},
    {"Windows Meta File (*.wmf)", "*.wmf", false},
    {" Wave Files (*.wav)", "*.wav", true},
    {"MP3 (*.mp3)", "*.mp3", true},
};

template <std::size_t N>
std::vector<FilterEntry> Entries(const FilterEntry (&list)[N])
{
    return std::vector<FilterEntry>(list, list + N);
}

std::vector<FilterEntry> EntriesOf(std::int32_t kind)
{
    // Any kind other than images or sounds yields the mixed list.
    return kind == CImportDlg::kImages ? Entries(kImageFilters)
           : kind == CImportDlg::kSounds ? Entries(kSoundFilters)
                                        : Entries(kBothFilters);
}

// The Qt form of an entry: the description with the patterns the file
// system view matches, in both letter cases.
QString QtFilter(const FilterEntry& entry)
{
    QStringList patterns;
    // The trailing semicolon of "*.wav; *.mp3;" yields no pattern; the joined result is "*.wav
    // *.WAV *.mp3 *.MP3".
    for (QString p : QString::fromLatin1(entry.patterns).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        p = p.trimmed();
        if (p.isEmpty()) continue;
        patterns << p.toLower() << p.toUpper();
    }
    QString description = QString::fromLatin1(entry.description);
    // The pattern in the description is cut off because the full list is appended below: "Wave
    // Files (*.wav)" becomes "Wave Files (*.wav *.WAV)".
    if (description.endsWith(QLatin1Char(')'))) description = description.left(description.lastIndexOf(QLatin1Char('('))).trimmed();
    if (description.startsWith(QLatin1Char(' '))) description = QLatin1Char(' ') + description.trimmed();
    return description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

std::string Local(const QString& text) { return TextCodec::Utf8ToCp1252(text.toStdString()); }

}  // namespace

CImportDlg::CImportDlg(const CResourceServices& services, std::int32_t panelId, const std::string& folder,
                       QWidget* parent)
    : QFileDialog(parent), m_services(services), m_panelId(panelId)
{
    setObjectName(QStringLiteral("ImportDlg"));
    // The extra widgets are placed into the dialog's grid layout, which only Qt's own dialog has;
    // a native one could not show them.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::ReadOnly, true);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFiles);
    setWindowTitle(QStringLiteral("Import"));
    if (!folder.empty()) setDirectory(QString::fromStdString(TextCodec::Cp1252ToUtf8(folder)));

    m_pane = new QLabel(this);
    m_pane->setObjectName(QStringLiteral("Preview"));
    m_pane->setFrameShape(QFrame::Box);
    m_pane->setAlignment(Qt::AlignCenter);
    m_pane->setFixedSize(160, 160);
    m_previewBox = new QCheckBox(QStringLiteral("&Preview"), this);
    m_previewBox->setChecked(m_previewOn);
    m_overwriteBox = new QCheckBox(QString::fromLatin1(kOverwriteText), this);
    m_play = new QPushButton(QStringLiteral("&Play"), this);
    m_play->hide();
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        auto* row = new QHBoxLayout;
        row->addWidget(m_previewBox);
        row->addWidget(m_play);
        row->addStretch(1);
        row->addWidget(m_overwriteBox);
        grid->addLayout(row, grid->rowCount(), 0, 1, grid->columnCount());
        // The row added above already counts in rowCount, so the pane spans the full height in a
        // new last column.
        grid->addWidget(m_pane, 0, grid->columnCount(), grid->rowCount(), 1, Qt::AlignTop);
    }
    connect(m_previewBox, &QCheckBox::toggled, this, [this](bool on) {
        m_previewOn = on;
        const QStringList chosen = selectedFiles();
        OnFileNameChange(chosen.isEmpty() ? QString() : chosen.front());
    });
    connect(m_overwriteBox, &QCheckBox::toggled, this, [this](bool on) { m_overwrite = on; });
    connect(m_play, &QPushButton::clicked, this, &CImportDlg::OnPlay);
    connect(this, &QFileDialog::currentChanged, this, &CImportDlg::OnFileNameChange);
    connect(this, &QFileDialog::filterSelected, this, &CImportDlg::OnTypeChange);
    // Comes last because it shows, hides and disables widgets created above.
    SetResourceKind(kBoth);
}

CImportDlg::~CImportDlg() { StopPlayback(); }

QStringList CImportDlg::Filters(std::int32_t kind)
{
    QStringList list;
    for (const FilterEntry& e : EntriesOf(kind)) list << QtFilter(e);
    return list;
}

void CImportDlg::SetResourceKind(std::int32_t kind)
{
    // An unknown kind is stored as kBoth, so m_kind holds one of the three constants.
    m_kind = kind == kImages || kind == kSounds ? kind : kBoth;
    setNameFilters(Filters(m_kind));
    // The mixed list starts with an image filter, hence picture mode for kBoth.
    SetSoundMode(m_kind == kSounds);
}

void CImportDlg::SetOverwrite(bool on)
{
    m_overwrite = on;
    m_overwriteBox->setChecked(on);
}

void CImportDlg::SetSoundMode(bool on)
{
    m_soundMode = on;
    // Sounds have no preview: Play takes its place, enabled once one file
    // is selected.
    m_play->setVisible(on);
    // A switch of mode starts with no file accepted for playing; OnFileNameChange enables the
    // button again.
    m_play->setEnabled(false);
    m_previewBox->setVisible(!on);
    m_pane->setVisible(!on);
}

void CImportDlg::ClearPreview()
{
    m_pane->setPixmap(QPixmap());
    m_pane->setText(QString());
}

void CImportDlg::OnFileNameChange(const QString& path)
{
    // The graph belongs to the previous file, so it goes in both modes.
    StopPlayback();
    if (m_soundMode) {
        // A folder, a vanished file or a selection of several files leaves Play disabled.
        m_play->setEnabled(!path.isEmpty() && QFileInfo(path).isFile() && selectedFiles().size() <= 1);
        return;
    }
    if (path.isEmpty() || !m_previewOn) {
        ClearPreview();
        return;
    }
    CImageFileInfo info;
    const std::string file = path.toStdString();
    // The picture is loaded only when GetFileInfo accepts the file; failure of either call ends in
    // a null image and an empty pane.
    const QImage picture =
        CImagingLibrary::GetFileInfo(file, info) == S_OK ? ResourcePicture::Load(file) : QImage();
    if (picture.isNull()) {
        ClearPreview();
        return;
    }
    // Scaling also enlarges: a 40 by 20 picture becomes 160 by 80 in the 160 by 160 pane.
    m_pane->setPixmap(QPixmap::fromImage(picture.scaled(m_pane->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void CImportDlg::OnTypeChange(const QString& filter)
{
    if (m_kind != kBoth) return;
    const int index = nameFilters().indexOf(filter);
    const std::vector<FilterEntry> entries = EntriesOf(kBoth);
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size()) return;
    StopPlayback();
    const bool sound = entries[static_cast<std::size_t>(index)].sound;
    // SetSoundMode disables Play, so it runs only on a real change of mode, not between two sound
    // filters.
    if (sound != m_soundMode) SetSoundMode(sound);
}

std::vector<std::string> CImportDlg::ChosenPaths() const
{
    std::vector<std::string> paths;
    for (const QString& f : selectedFiles()) paths.push_back(f.toStdString());
    return paths;
}

// Goes back to code page 1252, the encoding in which the constructor takes its folder.
std::string CImportDlg::ChosenFolder() const { return Local(directory().absolutePath()); }

bool CImportDlg::OnFileNameOK()
{
    CQ7DocManager* dm = m_services.docManager;
    const std::vector<std::string> paths = ChosenPaths();
    if (dm == nullptr || paths.empty()) return true;
    // The panel type's file-name limit.
    VARIANT type;
    if (dm->GetProperty(kPropPanelPanelType, &type, m_panelId, 0, 0, 0, -1, 0) == S_OK && type.vt() == VT_BSTR) {
        const std::string typeName = type.bstrVal();
        VARIANT has, limit;
        // A failed call, an unexpected type or a limit of zero or less means that no limit is
        // checked.
        if (dm->GetPanelTypeProperty(kPropPanelTypeHasFilenameLimit, &has, &typeName) == S_OK &&
            has.vt() == VT_BOOL && has.boolVal() != VARIANT_FALSE &&
            dm->GetPanelTypeProperty(kPropPanelTypeFilenameLimit, &limit, &typeName) == S_OK &&
            limit.vt() == VT_I2 && limit.iVal() > 0) {
            bool tooLong = false;
            // The limit applies to the base name the file gets as a resource, and one question
            // covers all files. With a limit of 8, a base name of 9 characters is too long and one
            // of 8 is not.
            for (const std::string& path : paths) {
                std::string base;
                SplitResourceFileName(ResourceNameOfImportedFile(path), &base, nullptr);
                tooLong = tooLong || base.size() > static_cast<std::size_t>(limit.iVal());
            }
            if (tooLong) {
                char detail[512];
                std::snprintf(detail, sizeof detail, kLimitFormat, typeName.c_str(), static_cast<int>(limit.iVal()));
                const std::string text = std::string(kLimitText) + "\n\n" + detail;
                if (m_services.Message(text, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return false;
            }
        }
    }
    // Files open in an outside editor lose their link when overwritten.
    if (m_overwrite) {
        // Only files that would land on a resource registered with the document manager are asked
        // about, one question each; any answer but Yes keeps the dialog open.
        const std::string folder = m_services.PanelText(m_panelId, kPropMapResourceLocation);
        for (const std::string& path : paths) {
            std::string resource;
            if (!ResourcePathIn(folder, ResourceNameOfImportedFile(path), &resource)) continue;
            if (!dm->HasResourceFile(m_panelId, resource)) continue;
            if (m_services.Message(kEditLinkQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
            dm->RemoveResourceFile(m_panelId, resource);
        }
    }
    return true;
}

void CImportDlg::accept()
{
    // A typed folder is entered, not chosen.
    const QStringList chosen = selectedFiles();
    if (!chosen.isEmpty() && QFileInfo(chosen.front()).isDir()) {
        QFileDialog::accept();
        return;
    }
    if (!OnFileNameOK()) return;
    QFileDialog::accept();
}

void CImportDlg::OnPlay()
{
    if (m_playing) {
        StopPlayback();
        return;
    }
    // A graph left from a Run that failed is released before a new one is made.
    ReleaseGraph();
    if (m_services.makeSoundGraph) m_graph = m_services.makeSoundGraph();
    const QStringList chosen = selectedFiles();
    if (!m_graph || chosen.isEmpty()) return;
    // Completion resets the button in the same way as a click on Stop.
    m_graph->SetCompletion([this] { StopPlayback(); });
    // The file is the one picked in this dialog, outside the project.
    (void)m_graph->Render(chosen.front().toStdString());
    if (m_graph->Run()) {
        m_playing = true;
        m_play->setText(QStringLiteral("&Stop"));
    }
}

void CImportDlg::StopPlayback()
{
    if (!m_graph) return;
    // If Stop fails, m_playing stays set and ReleaseGraph resets it together with the button text.
    if (m_playing && m_graph->Stop()) {
        m_playing = false;
        m_play->setText(QStringLiteral("&Play"));
    }
    ReleaseGraph();
}

void CImportDlg::ReleaseGraph()
{
    if (!m_graph) return;
    // The callback is detached first so that the graph cannot call StopPlayback while it is being
    // destroyed.
    m_graph->SetCompletion({});
    m_graph.reset();
    if (m_playing) {
        m_playing = false;
        m_play->setText(QStringLiteral("&Play"));
    }
}
