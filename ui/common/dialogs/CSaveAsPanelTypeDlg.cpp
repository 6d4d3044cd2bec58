/*
 * Lets the user choose a panel type, resolution, external buttons, scaling options and file for a
 * converted copy of a project. The source panel's properties are read first; they preselect the
 * controls and are later the yardstick for enabling Save. OnOK() checks the path, packs the
 * choices into a request and emits SaveRequested, which leaves the conversion to the receiver.
 * From then on the dialog is driven from outside: progress notices fill the bars, and a view
 * controller hint or OnConversionFailed() ends the wait.
 */
#include "ui/common/dialogs/CSaveAsPanelTypeDlg.h"

#include "ui/common/CContextHelp.h"
#include "ui/common/NativePathText.h"

#include "model/command/Q8Command.h"
#include "model/core/CUserPrompt.h"
#include "model/core/ModelNotification.h"
#include "model/core/ModelTrace.h"
#include "model/core/ModelUtilities.h"
#include "model/core/PropertyIds.h"
#include "model/core/TextCompare.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/hosts/IDocumentPanel.h"
#include "model/resources/CQ7PPF.h"
#include "model/resources/CQ7Resolutions.h"
#include "platform/TextCodec.h"
#include "ui/common/controls/CExternalButtonsListBox.h"
#include "ui/common/controls/CPanelComboBox.h"
#include "ui/common/controls/CResolutionSlider.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/UserMessages.h"
#include "ui/viewctl/ViewHints.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPainter>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTimer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The state of the maintain-aspect-ratio box while it is disabled, kept for
// the whole program; it starts checked.
bool g_aspectRatioChecked = true;

// Model texts are Windows-1252, while fromStdString() expects UTF-8.
QString ToQt(const std::string& text) { return QString::fromStdString(TextCodec::Cp1252ToUtf8(text)); }

// Replaces the first "%s" by plain text substitution, not by printf, so a percent sign in a file
// name has no effect. A pattern without "%s" comes back unchanged.
std::string Format(const char* pattern, const std::string& value)
{
    std::string text = pattern;
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

// Cuts blanks at both ends and keeps those inside: "  a b " becomes "a b". A text of blanks alone
// becomes empty.
std::string Trimmed(std::string text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.back())) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && blank(text[start])) ++start;
    return text.substr(start);
}

const char* const kIsFolder = "The target file, %s, is a directory.\nPlease choose a different file name.";
const char* const kReadOnly =
    "Project file %s is read-only.\nPlease change file permissions or choose a different file name.";
const char* const kInUse = "The project file \n\n\t%s\n\nis currently open and in use.\n\nTo continue, you must "
                           "either close that project or enter a different file name.";
const char* const kOverwrite = "Overwrite project file %s?";
const char* const kInvalidTarget = "Invalid target.\nPlease enter a valid path and filename for the new project.";
const char* const kInvalidName =
    "Invalid path and/or filename: %s\nPlease enter a valid path and filename for the new project.";
const char* const kInvalidFolder = "Invalid path: %s\nPlease enter a valid path and filename for the new project.";

}  // namespace

// The order matters. The source is read before the lists are filled, because it supplies the
// device class that limits the panel types and the values to preselect. The signals are connected
// last, so none of this set-up runs the change handlers.
CSaveAsPanelTypeDlg::CSaveAsPanelTypeDlg(std::int32_t panelId, const CPickerContext& context,
                                         CViewController* viewController, QWidget* parent)
    : QDialog(parent), m_panelId(panelId), m_context(context), m_viewController(viewController)
{
    setObjectName(QStringLiteral("SaveAsPanelTypeDlg"));
    setWindowTitle(QString::fromLatin1(kCaption));
    new CContextHelp(this, kHelpId);
    BuildControls();

    // Opening: follow the view controller and the document manager's progress.
    if (m_viewController) m_viewController->Attach(this);
    if (m_context.docManager && m_context.docManager->AddProgressTarget(this) == S_OK) {
        m_registered = true;
        SetRegistered(1);
    } else {
        TraceText("%%%%%%% CSaveAsPanelTypeDlg: Failed to register for DocManager notifications. %%%%%%% \n");
    }
    ReadSource();

    m_panelTypes->SetContext(m_context);
    m_slider->SetContext(m_context);
    m_panelTypes->AcceptDeviceClass(m_deviceClass);
    if (m_panelTypes->FillPanelTypes() == S_OK) {
        const int row = m_panelTypes->FindPanelType(m_sourceType);
        m_panelTypes->setCurrentIndex(row >= 0 ? row : (m_panelTypes->count() > 0 ? 0 : -1));
        // When the source's type is not in the list this stays -1 although the first row is
        // selected; IsTargetChanged() then sees a change for whatever row is chosen.
        m_sourceRow = row;
    } else {
        m_panelTypes->setCurrentIndex(-1);
    }
    // The boxes are checked before SelectResolution(), which ends in UpdateAspectRatioCheck() and
    // reads them there.
    for (QCheckBox* box : {m_scaleButtons, m_scaleFonts, m_scaleImages, m_aspect}) box->setChecked(true);
    SelectResolution(m_sourceWidth, m_sourceHeight, m_sourceDescription);
    FillExternalButtonsList(m_sourceWidth, m_sourceHeight);
    // FillExternalButtonsList() has selected the default entry; a different key of the source
    // takes its place when the list has it.
    if (!m_sourceKey.empty() && m_sourceKey != CQ7Resolutions::kDefaultKey) {
        const int row = m_extList->FindKey(m_sourceKey);
        if (row >= 0) m_extList->setCurrentRow(row);
    }
    LoadPicture();
    // What is missing is said at once; otherwise the text waits for a conversion.
    if (m_panelTypes->count() == 0)
        m_message->setText(QStringLiteral("No panel type of this device class is available."));
    else if (m_slider->ShownCount() == 0 && m_panelTypes->currentIndex() >= 0)
        m_message->setText(QStringLiteral("The panel type has no resolution to convert to."));
    else
        m_message->clear();
    m_message->setHidden(m_message->text().isEmpty());
    // Save starts disabled whatever is preselected. It waits for a change of type, resolution or
    // external buttons to call UpdateSave().
    m_save->setEnabled(false);
    ShowProgressArea(false);

    connect(m_panelTypes, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { OnPanelTypeChanged(); });
    connect(m_slider, &QSlider::valueChanged, this, [this] { OnSliderMoved(); });
    connect(m_extList, &QListWidget::currentRowChanged, this, [this] { UpdateSave(); });
    // The clicked signal is sent for the user's clicks but not for setChecked(), so changes made
    // by the code do not come back here.
    for (QCheckBox* box : {m_scaleButtons, m_scaleFonts, m_scaleImages})
        connect(box, &QCheckBox::clicked, this, [this] { UpdateAspectRatioCheck(); });
    connect(m_browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_save, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_close, &QPushButton::clicked, this, [this] { reject(); });
}

CSaveAsPanelTypeDlg::~CSaveAsPanelTypeDlg()
{
    // Only a target that AddProgressTarget() accepted is removed again.
    if (m_registered && m_context.docManager) m_context.docManager->RemoveProgressTarget(this);
}

// Creates and lays out the controls without reading the source or the context. The resolution and
// message texts given here are placeholders that the constructor replaces before the dialog is
// shown.
void CSaveAsPanelTypeDlg::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* typeLabel = new QLabel(QStringLiteral("&Panel type:"), this);
    left->addWidget(typeLabel);
    m_panelTypes = new CPanelComboBox(this);
    m_panelTypes->setObjectName(QStringLiteral("PanelType"));
    typeLabel->setBuddy(m_panelTypes);
    left->addWidget(m_panelTypes);
    m_slider = new Ravlin5::CResolutionSlider(this);
    m_slider->setObjectName(QStringLiteral("Resolution"));
    m_slider->setOrientation(Qt::Horizontal);
    auto* sliderRow = new QHBoxLayout;
    m_lower = new QLabel(QStringLiteral("Lower"), this);
    m_higher = new QLabel(QStringLiteral("Higher"), this);
    sliderRow->addWidget(m_lower);
    sliderRow->addWidget(m_slider, 1);
    sliderRow->addWidget(m_higher);
    left->addLayout(sliderRow);
    m_resolutionText = new QLabel(QStringLiteral("1280 by 1024 pixels"), this);
    m_resolutionText->setObjectName(QStringLiteral("ResolutionText"));
    left->addWidget(m_resolutionText);
    m_extGroup = new QGroupBox(QStringLiteral("E&xternal Buttons Options"), this);
    auto* extLayout = new QVBoxLayout(m_extGroup);
    m_extList = new Ravlin5::CExternalButtonsListBox(m_extGroup);
    m_extList->setObjectName(QStringLiteral("ExternalButtons"));
    extLayout->addWidget(m_extList);
    left->addWidget(m_extGroup);
    top->addLayout(left, 1);
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Picture"));
    // The fixed size takes effect at once, so LoadPicture() can scale to it in the constructor,
    // before any layout has run.
    m_picture->setFixedSize(160, 120);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setFrameShape(QFrame::Box);
    top->addWidget(m_picture);
    layout->addLayout(top);

    // The doubled ampersand shows as one "&"; the single one marks the shortcut letter.
    m_scaleButtons = new QCheckBox(QStringLiteral("Scale B&uttons && Popup Pages"), this);
    m_scaleFonts = new QCheckBox(QStringLiteral("Scale F&onts"), this);
    m_scaleImages = new QCheckBox(QStringLiteral("Scale &Images"), this);
    m_aspect = new QCheckBox(QStringLiteral("Maintain &Aspect Ratio"), this);
    m_scaleButtons->setObjectName(QStringLiteral("ScaleButtons"));
    m_scaleFonts->setObjectName(QStringLiteral("ScaleFonts"));
    m_scaleImages->setObjectName(QStringLiteral("ScaleImages"));
    m_aspect->setObjectName(QStringLiteral("MaintainAspectRatio"));
    for (QCheckBox* box : {m_scaleButtons, m_scaleFonts, m_scaleImages, m_aspect}) layout->addWidget(box);

    auto* fileGroup = new QGroupBox(QStringLiteral("New &filename"), this);
    auto* fileRow = new QHBoxLayout(fileGroup);
    m_file = new QLineEdit(fileGroup);
    m_file->setObjectName(QStringLiteral("FileName"));
    m_browse = new QPushButton(QStringLiteral("&Browse"), fileGroup);
    m_browse->setAutoDefault(false);
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_browse);
    layout->addWidget(fileGroup);

    m_message = new QLabel(QStringLiteral("Message goes here..."), this);
    m_message->setObjectName(QStringLiteral("Message"));
    m_message->setWordWrap(true);
    layout->addWidget(m_message);
    m_progressGroup = new QGroupBox(this);
    auto* progress = new QGridLayout(m_progressGroup);
    m_majorText = new QLabel(QStringLiteral("Panel:"), m_progressGroup);
    m_minorText = new QLabel(QStringLiteral("Page:"), m_progressGroup);
    m_majorText->setObjectName(QStringLiteral("PanelText"));
    m_minorText->setObjectName(QStringLiteral("PageText"));
    m_major = new QProgressBar(m_progressGroup);
    m_minor = new QProgressBar(m_progressGroup);
    m_major->setObjectName(QStringLiteral("PanelBar"));
    m_minor->setObjectName(QStringLiteral("PageBar"));
    progress->addWidget(m_majorText, 0, 0);
    progress->addWidget(m_major, 0, 1);
    progress->addWidget(m_minorText, 1, 0);
    progress->addWidget(m_minor, 1, 1);
    layout->addWidget(m_progressGroup);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_save = new QPushButton(QStringLiteral("Sa&ve"), this);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_save->setObjectName(QStringLiteral("Save"));
    m_close->setObjectName(QStringLiteral("Close"));
    // Enter in the file name neither saves nor closes.
    m_save->setAutoDefault(false);
    m_close->setAutoDefault(false);
    buttons->addWidget(m_save);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    // Full 32-bit ranges; 0..100 until a conversion tells its totals.
    m_major->setRange(0, 100);
    m_minor->setRange(0, 100);
}

// Reads the source panel's values one by one. A property that cannot be read, or that has another
// type than expected, leaves its member as it was, so one missing value does not stop the rest.
// Without a document manager or a positive panel number nothing is read.
void CSaveAsPanelTypeDlg::ReadSource()
{
    CQ7DocManager* dm = m_context.docManager;
    if (!dm || m_panelId <= 0) return;
    auto read = [&](std::int32_t id, VARIANT* v) { return dm->GetProperty(id, v, m_panelId, 0, 0, 0, -1, 0) == S_OK; };
    VARIANT v;
    if (read(kPropPanelPanelType, &v) && v.vt() == VT_BSTR) m_sourceType = v.bstrVal();
    std::string path;
    if (read(kPropPanelProjectDirectory, &v) && v.vt() == VT_BSTR) {
        path = v.bstrVal();
        if (read(kPropPanelFileName, &v) && v.vt() == VT_BSTR) {
            // The slash is added only when the directory lacks one: "/jobs" and "/jobs/" both lead
            // to "/jobs/name". When the file name cannot be read the field shows the directory
            // alone.
            if (!path.empty() && path.back() != '/') path += '/';
            path += v.bstrVal();
        }
    }
    m_file->setText(NativePathToQt(path));
    if (read(kPropPanelScreenWidth, &v) && v.vt() == VT_I2) m_sourceWidth = v.iVal();
    if (read(kPropPanelScreenHeight, &v) && v.vt() == VT_I2) m_sourceHeight = v.iVal();
    // A height of 0 would divide by zero; the ratio then keeps its earlier value.
    if (m_sourceHeight != 0) m_sourceRatio = static_cast<double>(m_sourceWidth) / m_sourceHeight;
    if (read(kPropPanelScreenDescription, &v) && v.vt() == VT_BSTR) m_sourceDescription = Trimmed(v.bstrVal());
    if (read(kPropPanelExternalButtonsKey, &v) && v.vt() == VT_BSTR) m_sourceKey = Trimmed(v.bstrVal());
    if (!m_sourceType.empty()) {
        // The lookup takes the name by pointer, so it gets a copy and m_sourceType cannot change.
        std::string name = m_sourceType;
        CQ7PPF record;
        if (dm->FindPanelType(&name, &record, VARIANT_FALSE) == S_OK) {
            const VARIANT kind = record.GetDeviceClassVariant();
            if (kind.vt() == VT_I2) m_deviceClass = kind.iVal();
        }
    }
}

std::int32_t CSaveAsPanelTypeDlg::SelectedTypeId() const
{
    return m_panelTypes->GetPanelTypeIdAt(m_panelTypes->currentIndex());
}

// The pair 0 by 0 stands for "no resolution". UpdateAspectRatioCheck() and IsTargetChanged() test
// ShownCount() first, so that it is not compared as a real size.
std::pair<std::int32_t, std::int32_t> CSaveAsPanelTypeDlg::SizeAtSlider() const
{
    if (m_slider->ShownCount() == 0) return {0, 0};
    return m_slider->GetResolutionSize(m_slider->value());
}

// Loads the resolutions of the selected type and puts the slider on the one asked for, or on the
// first when there is no match. The slider's signal is held back, so OnSliderMoved() does not run
// and the caller has to refill the external buttons itself.
void CSaveAsPanelTypeDlg::SelectResolution(std::int32_t width, std::int32_t height, const std::string& extension)
{
    const QSignalBlocker quiet(m_slider);
    const std::int32_t count = m_slider->LoadResolutions(SelectedTypeId());
    const int found = m_slider->FindShownResolution(width, height, extension);
    m_slider->setValue(found >= 0 ? found : 0);
    if (count > 0)
        m_resolutionText->setText(ToQt(m_slider->GetResolutionText(m_slider->value())));
    else
        m_resolutionText->setText(QStringLiteral("No resolution of this panel type is available."));
    // With a single resolution there is nothing to slide between, so the slider and its two end
    // labels go grey together.
    const bool several = count > 1;
    m_slider->setEnabled(several);
    m_lower->setEnabled(several);
    m_higher->setEnabled(several);
    // Another resolution may have another ratio, and no slider signal will tell the aspect box.
    UpdateAspectRatioCheck();
}

// The list depends on the panel type and the exact size together; if either lookup or the filling
// fails, the list and its group are disabled. Row changes made here send no signal, so the change
// handlers call UpdateSave() after it.
void CSaveAsPanelTypeDlg::FillExternalButtonsList(std::int32_t width, std::int32_t height)
{
    const QSignalBlocker quiet(m_extList);
    CQ7PPF record;
    CQ7Resolutions resolution;
    bool filled = false;
    if (m_context.docManager && m_context.docManager->FindPanelTypeById(SelectedTypeId(), &record) == S_OK &&
        record.FindResolution({width, height}, &resolution) == S_OK) {
        filled = m_extList->Fill(&resolution) == S_OK;
        if (filled) {
            const int row = m_extList->FindKey(CQ7Resolutions::kDefaultKey);
            if (row >= 0) m_extList->setCurrentRow(row);
        }
    }
    m_extList->setEnabled(filled);
    m_extGroup->setEnabled(filled);
}

// The box can be changed only while something is scaled and the ratio differs from the source's.
// The user's choice is saved only at the moment the box becomes disabled, and put back when it is
// enabled again. For a 640 by 480 source: unchecked at 1280 by 1024, the box shows checked and
// grey at 800 by 600, and is unchecked again on the way back.
void CSaveAsPanelTypeDlg::UpdateAspectRatioCheck()
{
    const bool scaling = m_scaleButtons->isChecked() || m_scaleFonts->isChecked() || m_scaleImages->isChecked();
    // Stays true when the type has no resolution, which leaves the decision to the scaling boxes
    // alone.
    bool ratioDiffers = true;
    if (m_slider->ShownCount() > 0) {
        const auto [w, h] = SizeAtSlider();
        // Comparing doubles exactly works here, because equal ratios of whole numbers round to the
        // same value: 640/480 and 800/600 match, 1280/1024 is 1.25 and does not. A height of 0
        // counts as different and is not divided by.
        ratioDiffers = h == 0 || static_cast<double>(w) / h != m_sourceRatio;
    }
    const bool enable = scaling && ratioDiffers;
    if (enable != m_aspect->isEnabled()) {
        if (!enable)
            g_aspectRatioChecked = m_aspect->isChecked();
        else
            m_aspect->setChecked(g_aspectRatioChecked);
        m_aspect->setEnabled(enable);
    }
    // A disabled box shows what is in force: equal ratios keep themselves.
    if (!enable) m_aspect->setChecked(scaling);
}

// Compares the selection with the source from the coarsest value to the finest: type row, size,
// resolution description, external buttons key. The first difference decides. The same type
// without any resolution counts as unchanged, since there is nothing to convert to.
bool CSaveAsPanelTypeDlg::IsTargetChanged() const
{
    if (m_panelTypes->currentIndex() != m_sourceRow) return true;
    if (m_slider->ShownCount() == 0) return false;
    const auto [w, h] = SizeAtSlider();
    if (w != m_sourceWidth || h != m_sourceHeight) return true;
    // The description is compared when either side has one, so going from a described resolution
    // to a plain one of the same size is a change as well. Case does not matter.
    if (m_slider->HasExtension() || !m_sourceDescription.empty()) {
        std::string extension;
        if (m_slider->GetResolutionExtension(m_slider->value(), &extension) != S_OK) extension.clear();
        if (!TextCompare::EqualsNoCase(extension, m_sourceDescription)) return true;
    }
    // Without a selected row the key stays empty and equals that of a source without a key.
    std::string key;
    const int row = m_extList->currentRow();
    if (row >= 0) m_extList->GetKey(row, &key);
    return key != m_sourceKey;
}

// The file name and the check boxes are not looked at: a new name alone does not enable Save.
void CSaveAsPanelTypeDlg::UpdateSave() { m_save->setEnabled(IsTargetChanged()); }

void CSaveAsPanelTypeDlg::OnPanelTypeChanged()
{
    if (m_panelTypes->currentIndex() < 0) return;
    // The old size has to be taken before SelectResolution() loads the new type's resolutions into
    // the slider. It lets the user keep, say, 800 by 600 across types that both have it.
    const auto before = SizeAtSlider();
    SelectResolution(before.first, before.second, std::string());
    // The size may have moved to the new type's first resolution, and the external buttons must
    // belong to the size now shown. Without a resolution the old size is used.
    const auto now = m_slider->ShownCount() > 0 ? SizeAtSlider() : before;
    FillExternalButtonsList(now.first, now.second);
    LoadPicture();
    UpdateSave();
}

void CSaveAsPanelTypeDlg::OnSliderMoved()
{
    if (m_slider->ShownCount() > 0)
        m_resolutionText->setText(ToQt(m_slider->GetResolutionText(m_slider->value())));
    const auto size = SizeAtSlider();
    // The list is refilled before UpdateSave(), because the selected key takes part in the
    // comparison.
    FillExternalButtonsList(size.first, size.second);
    UpdateSave();
    UpdateAspectRatioCheck();
}

void CSaveAsPanelTypeDlg::OnBrowse()
{
    // Browse does nothing until a file prompt has been set. A prompt that returns false leaves the
    // field untouched.
    if (!promptForFileName) return;
    std::string path = QtToNativePath(m_file->text());
    if (promptForFileName(&path)) m_file->setText(NativePathToQt(path));
}

// Shows the picture of the selected panel type, fitted into the frame. An empty path, an
// unreadable header, a picture over the pixel limit and a failed decode all end in the same "No
// picture" text.
void CSaveAsPanelTypeDlg::LoadPicture()
{
    m_picture->clear();
    const std::string path = m_panelTypes->GetImagePathAt(m_panelTypes->currentIndex());
    if (path.empty()) {
        m_picture->setText(QStringLiteral("No picture"));
        return;
    }
    QImageReader reader(QString::fromStdString(path));
    // The size is invalid when the reader cannot tell it. The product below is taken in 64 bits,
    // since 70000 by 70000 would overflow 32.
    const QSize size = reader.size();
    // The size is read from the header: a picture too large is never decoded.
    if (!size.isValid() || static_cast<qint64>(size.width()) * size.height() > kMaxPicturePixels) {
        m_picture->setText(QStringLiteral("No picture"));
        return;
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        m_picture->setText(QStringLiteral("No picture"));
        return;
    }
    QPixmap shown(m_picture->size());
    shown.fill(Qt::white);
    QPainter painter(&shown);
    // The picture keeps its shape and is centred on white: 400 by 200 becomes 160 by 80 in the 160
    // by 120 frame, drawn 20 pixels from the top.
    const QImage fitted = image.scaled(m_picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.drawImage((shown.width() - fitted.width()) / 2, (shown.height() - fitted.height()) / 2, fitted);
    // Painting has to end before the label takes the pixmap.
    painter.end();
    m_picture->setPixmap(shown);
}

void CSaveAsPanelTypeDlg::Warn(const std::string& text) const { ShowUserMessage(text, MB_OK | MB_ICONWARNING); }

// Turns the file field into a path that may be written, or warns and returns false. An existing
// target must be a plain, writable file that is not open as a project, and the user must agree to
// overwrite it. A new one needs a folder part, a valid name and a folder that exists or gets
// created. The output is set only on success.
bool CSaveAsPanelTypeDlg::CheckPath(std::string* out)
{
    // The field holds a native path; the warnings name it in their Windows-1252 text.
    std::string path = QtToNativePath(m_file->text());
    const std::size_t n = std::char_traits<char>::length(kExtension);
    // The length is tested first, as substr() would throw on a path shorter than the extension.
    // The completed name goes back into the field, so the user sees what is really checked.
    if (path.size() < n || !TextCompare::EqualsNoCase(path.substr(path.size() - n), kExtension)) {
        path += kExtension;
        m_file->setText(NativePathToQt(path));
    }
    // Control characters and over-long paths never reach stat(); they fall through to the name
    // checks below. The cast matters where char is signed: bytes from 0x80 up would be negative
    // and count as control characters.
    const bool plainText = path.size() < PATH_MAX &&
                           std::none_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    struct stat info {};
    if (plainText && ::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            Warn(Format(kIsFolder, NativePathToCp1252(path)));
            return false;
        }
        // Only a plain file is replaced by a project.
        if (!S_ISREG(info.st_mode)) {
            Warn(kInvalidTarget);
            return false;
        }
        // No write permission for anyone counts as read-only, also for a user the system lets write.
        if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0) {
            Warn(Format(kReadOnly, NativePathToCp1252(path)));
            return false;
        }
        // Asked before the overwrite question, because agreeing to overwrite would not help with a
        // project that is open.
        IDocumentPanel* open = nullptr;
        if (m_context.docManager && m_context.docManager->FindPanelByFileName(VARIANT::Bstr(path), &open) == S_OK &&
            open && open->GetPanelID() > 0) {
            Warn(Format(kInUse, NativePathToCp1252(path)));
            return false;
        }
        if (ShowUserMessage(Format(kOverwrite, NativePathToCp1252(path)), MB_OKCANCEL | MB_ICONWARNING) != IDOK) return false;
        *out = path;
        return true;
    }
    // "/jobs/a" splits into "/jobs" and "a". For "/a" the folder part is empty, and "/" is passed
    // on in its place.
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        Warn(kInvalidTarget);
        return false;
    }
    const std::string folder = path.substr(0, slash);
    const std::string file = path.substr(slash + 1);
    if (!plainText || !ValidateNameText(file, "project path and filename")) {
        Warn(Format(kInvalidName, NativePathToCp1252(path)));
        return false;
    }
    // Comes last, so that a bad file name is refused before the user is asked about a folder.
    if (!PromptCreateDirectory(folder.empty() ? std::string("/") : folder)) {
        Warn(Format(kInvalidFolder, NativePathToCp1252(folder)));
        return false;
    }
    *out = path;
    return true;
}

// Collects the choices into a request and starts the wait. Without a resolution the size keeps the
// request's initial values. The options are added up as bits: buttons 1, fonts 2, images 4 and
// aspect ratio 8, so all but the fonts give 13.
void CSaveAsPanelTypeDlg::OnOK()
{
    std::string path;
    if (!CheckPath(&path)) return;
    Request r;
    r.panelId = m_panelId;
    if (m_slider->ShownCount() > 0) {
        const auto [w, h] = SizeAtSlider();
        r.width = w;
        r.height = h;
        if (m_slider->HasExtension()) m_slider->GetResolutionExtension(m_slider->value(), &r.screenDescription);
    }
    r.path = path;
    if (const std::string* type = m_panelTypes->GetPanelTypeAt(m_panelTypes->currentIndex())) r.panelType = *type;
    if (m_extList->currentRow() >= 0) m_extList->GetKey(m_extList->currentRow(), &r.extButtonsKey);
    // A checked box counts, enabled or not.
    r.options = static_cast<std::int16_t>((m_scaleButtons->isChecked() ? 1 : 0) | (m_scaleFonts->isChecked() ? 2 : 0) |
                                          (m_scaleImages->isChecked() ? 4 : 0) | (m_aspect->isChecked() ? 8 : 0));
    // The signal carries only the dialog, so the request must be stored before it is emitted.
    m_request = r;
    // The buttons are locked before the signal, since a directly connected receiver runs inside
    // the emit. The disabled Close also tells keyPressEvent() to refuse Escape.
    m_save->setEnabled(false);
    m_close->setEnabled(false);
    ShowProgressArea(true);
    m_message->setHidden(false);
    emit SaveRequested(this);
}

// Brings the dialog back to its state before Save, with the choices kept, so the user can try
// again. The error text stays visible while the progress area is hidden.
void CSaveAsPanelTypeDlg::OnConversionFailed(HRESULT result)
{
    // A notice still waiting is dropped; otherwise the queued showing would write its text over
    // the error message.
    m_hasPending = false;
    m_message->setText(ToQt(GetErrorMessageText(result)));
    m_message->setHidden(false);
    m_save->setEnabled(true);
    m_close->setEnabled(true);
    ShowProgressArea(false);
}

void CSaveAsPanelTypeDlg::ShowProgressArea(bool shown)
{
    // Percentages of an ended conversion must not reappear when the area is shown for the next
    // one.
    if (!shown) {
        m_majorText->clear();
        m_minorText->clear();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{m_majorText, m_minorText, m_major, m_minor, m_progressGroup})
        w->setHidden(!shown);
}

// The two end hints close the dialog, as accepted or rejected; other hints are ignored. In
// contrast, OnConversionFailed() keeps it open.
void CSaveAsPanelTypeDlg::OnHintObject(CViewControllerObservable*, std::int32_t hint, const CQ8Command*, std::int32_t,
                                       std::int32_t)
{
    // The conversion has ended: its last notice is shown before the dialog ends.
    if ((hint == VC_HINT_PANEL_CODES_PROCESSED || hint == VC_HINT_PANEL_CODES_FAILED) && m_hasPending)
        ShowPendingProgress();
    if (hint == VC_HINT_PANEL_CODES_PROCESSED)
        accept();
    else if (hint == VC_HINT_PANEL_CODES_FAILED)
        reject();
}

std::int32_t CSaveAsPanelTypeDlg::Notify(ModelNotification* n)
{
    if (!n) return 1;
    // The conversion runs on the window's thread and sends a notice for
    // every button: only paints made here show its progress, and painting
    // (a progress bar paints itself at once on every visible step) or even
    // relaying out the texts on every notice would cost the conversion many
    // times its own work. The latest notice is kept; it is shown at once
    // when the last showing is an interval old, else when the window's
    // events run again.
    m_pending = *n;
    // The notice was copied, because a later showing cannot rely on the sender's object still
    // being there.
    m_hasPending = true;
    // The clock is invalid until the first showing, so the first notice appears without delay.
    if (!m_progressShown.isValid() || m_progressShown.elapsed() >= kProgressPaintMs) {
        ShowPendingProgress();
    } else if (!m_progressQueued) {
        // One queued showing is enough for any number of notices, as it takes the latest when it
        // runs.
        m_progressQueued = true;
        // The dialog is the timer's context object, so the call is dropped if the dialog is
        // destroyed first.
        QTimer::singleShot(0, this, [this] {
            m_progressQueued = false;
            // The notice may have been shown or dropped in the meantime.
            if (m_hasPending) ShowPendingProgress();
        });
    }
    return 0;
}

// Puts the kept notice into texts and bars and paints them at once. The second range and position
// drive the panel bar, the first ones the page bar.
void CSaveAsPanelTypeDlg::ShowPendingProgress()
{
    m_hasPending = false;
    const ModelNotification& n = m_pending;
    // No counts (-1): the bar shows half way.
    const auto bar = [](QProgressBar* b, std::int32_t* last, std::int32_t total, std::int32_t position) {
        if (total < 0) {
            total = 100;
            position = 50;
        }
        // The range is set only when the total changes. A total of 0 gives the range 0 to 0, which
        // Qt draws as a busy bar.
        if (total != *last) {
            *last = total;
            b->setRange(0, total);
        }
        // QProgressBar ignores a value outside its range, so position 120 of 80 is cut to 80 to
        // show a full bar.
        b->setValue(std::clamp(position, 0, std::max(total, 0)));
    };
    // The 64-bit product keeps large counts from overflowing: 30000000 times 100 is past the
    // 32-bit limit. The result is rounded down, 2 of 3 giving 66. The total must be above 0, which
    // both callers check; otherwise the old text stays.
    const auto percent = [](std::int64_t position, std::int64_t total) {
        return QStringLiteral("%1 percent complete").arg(position * 100 / total);
    };
    // One paint of the texts and bars together.
    const std::initializer_list<QWidget*> shown{m_message, m_progressGroup};
    for (QWidget* w : shown) w->setUpdatesEnabled(false);
    if (n.secondRange > 0) m_majorText->setText(percent(n.secondPosition, n.secondRange));
    if (n.firstRange > 0) m_minorText->setText(percent(n.firstPosition, n.firstRange));
    m_message->setText(ToQt(n.text));
    bar(m_major, &m_lastMajorTotal, n.secondRange, n.secondPosition);
    bar(m_minor, &m_lastMinorTotal, n.firstRange, n.firstPosition);
    for (QWidget* w : shown) w->setUpdatesEnabled(true);
    // Enabling updates only schedules a paint for the event loop, which is not running during the
    // conversion, so the area around both widgets is painted directly.
    if (isVisible()) repaint(m_message->geometry().united(m_progressGroup->geometry()));
    // Started after the painting, so the interval runs from its end and slow paints cannot follow
    // each other without a gap.
    m_progressShown.start();
}

// A line edit passes Enter on to its dialog, where QDialog would look for a default button to
// press. It is swallowed here while a line edit has the focus; elsewhere it keeps its usual
// effect, as does Escape while Close is enabled.
void CSaveAsPanelTypeDlg::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && qobject_cast<QLineEdit*>(focusWidget()) != nullptr) {
        event->accept();
        return;
    }
    // Closing is refused while the conversion runs.
    if (event->key() == Qt::Key_Escape && !m_close->isEnabled()) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
