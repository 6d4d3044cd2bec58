/*
 * Lets the user pick a catalogue application and turns it into an application window on the
 * current panel. The constructor reads the panel's size, builds the widgets and fills the
 * thumbnail list. Selecting a thumbnail sets m_app, from which LoadChosenApp and FillSizes derive
 * the minimum size, the presets and the window types. accept checks the four numbers against those
 * minimums and the panel, then CreateAppWindow builds one command with sub-commands, runs it and
 * opens the result. m_app points into the provider's catalogue, so that catalogue has to stay
 * loaded and unchanged while the dialog is open.
 */
#include "ui/editors/appwindows/CAddApplicationDlg.h"

#include "model/command/CCommandBuilder.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/TextCodec.h"
#include "platform/Trace.h"
#include "support-libs/q8apps/CAppMarketPlaceProvider.h"
#include "ui/common/CContextHelp.h"
#include "ui/editors/appwindows/CImageFileListCtrl.h"
#include "ui/editors/appwindows/CImageFileThumbnail.h"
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
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>

namespace {

// What ProcessCommand returns for a name already in use; CreateAppWindow tests for it to show
// kDuplicateText instead of the general error text.
constexpr HRESULT kDuplicateName = MakeHResult(0xF0000812u);
constexpr const char* kTooSmall = "Application window must be at least %d pixels in %s.";
constexpr const char* kTooTall =
    "Application window's height and top values total %d pixels.\nThis does not fit on the given panel, max %d pixels.";
constexpr const char* kTooWide =
    "Application window's width and left values total %d pixels.\nThis does not fit on the given panel, max %d pixels.";
constexpr const char* kDuplicateText =
    "The application window name is a duplicate of an existing name.\n\nApplication window names must be unique "
    "across all pages, popup pages, sub-pages, application windows and the panel name in a project.";
// Indexed by position in CreateAppWindow's geometry vector, so the order left, top, width, height
// must match the order of the pushes there.
constexpr const char* kValueRefusals[] = {"Invalid Left value input, using default value.",
                                          "Invalid Top value input, using default value.",
                                          "Invalid Width value input, using default value.",
                                          "Invalid Height value input, using default value."};
constexpr std::int16_t kAppWindowPopupType = 3;

// Model strings are Windows-1252 bytes while Qt's are Unicode. Q converts on the way to a widget
// and S on the way back, so text read from a widget must pass through S before it enters a
// command.
QString Q(const std::string& text) { return QString::fromStdString(TextCodec::Cp1252ToUtf8(text)); }
std::string S(const QString& text) { return TextCodec::Utf8ToCp1252(text.toStdString()); }

// The format must hold one %d and then one %s; snprintf cuts a longer result to 511 characters
// instead of overrunning the buffer.
std::string Format(const char* format, int a, const char* b)
{
    char text[512];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}
// For formats with two %d, such as kTooTall: the first number is the total asked for, the second
// the panel's limit.
std::string Format(const char* format, int a, int b)
{
    char text[512];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Four characters bound the input to -999 through 9999, so a sum such as top + height cannot
// overflow an int. No validator is set; text that is not a number is caught later by CheckValue.
QLineEdit* NumberEdit(const char* name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(4);
    return edit;
}

}  // namespace

CAddApplicationDlg::CAddApplicationDlg(const CProjectDialogServices& services, CAppMarketPlaceProvider* provider,
                                       QWidget* parent, bool offerUpdate)
    : QDialog(parent), m_services(services), m_provider(provider)
{
    setObjectName(QStringLiteral("AddApplicationDlg"));
    setWindowTitle(QString::fromLatin1(kCaption));
    new CContextHelp(this, kHelpId);
    m_panelId = services.CurrentPanelId();
    // The 640 x 480 member defaults stay when there is no panel, and also for a dimension that
    // cannot be read: the fallback of -1 fails the test for a positive value.
    if (m_panelId > 0) {
        const std::int32_t w = VariantNumber(services.PanelProperty(kPropPanelScreenWidth, m_panelId), -1);
        const std::int32_t h = VariantNumber(services.PanelProperty(kPropPanelScreenHeight, m_panelId), -1);
        if (w > 0) m_panelWidth = w;
        if (h > 0) m_panelHeight = h;
    }
    // A square panel counts as landscape; only width below height makes it portrait, which swaps
    // the minimum size and turns the ratios in FillSizes.
    m_landscape = !(m_panelWidth < m_panelHeight);

    // Passing false creates the list without its background worker, so thumbnails are rendered
    // through the priority queue alone and StartBackgroundRendering below returns at once.
    m_list = new CImageFileListCtrl(false, this);
    m_list->setObjectName(QStringLiteral("appList"));
    m_list->m_clrBackground = 0xFFFFFF;
    m_list->m_clrFrameSelected = 0xFF9933;
    m_list->m_clrLabelBackground = 0xFFFFFF;
    m_list->m_clrLabelBackgroundSelected = 0xFF9933;
    m_list->m_clrLabelTextSelected = 0xFFFFFF;
    m_list->ModifyListStyle(0, TLCS_SINGLESEL | TLCS_SHOWSELALWAYS | TLCS_ENSUREVISIBLE);
    m_list->SetViewMode(TLCV_ROWS);
    m_list->SetLabelLines(2);
    m_list->SetLabelWordWrap(true);
    m_list->SetThumbnailSize(64, 64, -1.0);
    m_list->SetTipWidth(350);
    m_list->setMinimumSize(420, 150);
    m_description = new QPlainTextEdit;
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setReadOnly(true);
    m_left = NumberEdit("left");
    m_top = NumberEdit("top");
    m_width = NumberEdit("width");
    m_height = NumberEdit("height");
    m_aspect = new QComboBox;
    m_aspect->setObjectName(QStringLiteral("aspectRatios"));
    m_type = new QComboBox;
    m_type->setObjectName(QStringLiteral("windowType"));
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setMaxLength(128);
    auto* update = new QPushButton(tr("Check For Updates"));
    update->setObjectName(QStringLiteral("checkForUpdates"));
    // Offered only where the caller can run the catalogue's update.
    update->setVisible(offerUpdate);
    auto* buttons = new QDialogButtonBox;
    auto* ok = buttons->addButton(tr("Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    auto* cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));

    auto* application = new QGroupBox(tr("Application"));
    (new QVBoxLayout(application))->addWidget(m_description);
    auto* position = new QGroupBox(tr("Position"));
    auto* positionForm = new QFormLayout(position);
    positionForm->addRow(tr("&Left:"), m_left);
    positionForm->addRow(tr("&Top:"), m_top);
    auto* size = new QGroupBox(tr("Size"));
    auto* sizeForm = new QFormLayout(size);
    sizeForm->addRow(tr("&Width:"), m_width);
    sizeForm->addRow(tr("&Height:"), m_height);
    sizeForm->addRow(tr("Aspect Ratios:"), m_aspect);
    auto* form = new QFormLayout;
    form->addRow(tr("Type:"), m_type);
    form->addRow(tr("Name"), m_name);
    auto* updateRow = new QHBoxLayout;
    auto* updateText = new QLabel(tr("Make sure you have the latest updates for application windows."));
    updateText->setVisible(offerUpdate);
    updateRow->addWidget(updateText);
    updateRow->addWidget(update);
    auto* geometry = new QHBoxLayout;
    geometry->addWidget(position);
    geometry->addWidget(size);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(application);
    layout->addLayout(geometry);
    layout->addLayout(form);
    layout->addLayout(updateRow);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &CAddApplicationDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAddApplicationDlg::reject);
    // done() closes the dialog without going through accept, so no value is checked and no window
    // is created. The flag lets the caller ask for the reason as well as read it from the result
    // code.
    connect(update, &QPushButton::clicked, this, [this] {
        m_updateRequested = true;
        done(kUpdateRequested);
    });
    connect(m_aspect, &QComboBox::currentIndexChanged, this, [this] { OnAspectRatioSelectionChange(); });
    // Connected before the list is filled, so a selection made further down in this constructor
    // can already arrive here; the fields the handler writes to exist by now.
    connect(m_list, &CThumbListCtrl::SelChanged, this, [this] { OnSelectionChanged(); });

    // The applications, in catalogue order, added with redraw off.
    CThumbnailBase* first = nullptr;
    m_list->SetRedraw(false);
    if (m_provider != nullptr) {
        // A provider without a catalogue leaves the list empty and says nothing; only a missing
        // provider is reported, in the else branch.
        if (const Q8Apps::StockRoom* room = m_provider->GetCatalogue()) {
            for (const Q8Apps::App& app : room->Apps_.App_) {
                // The thumbnail carries the address of the catalogue's own App as user data, and
                // OnSelectionChanged casts it back to a const App. The const_cast only fits the
                // parameter's type; the dialog does not write through the pointer.
                auto* thumb = new CImageFileThumbnail(m_provider->GetImagePath(app, CAppMarketPlaceProvider::kThumbImage),
                                                      app.name, const_cast<Q8Apps::App*>(&app));
                // A thumbnail the list did not take still belongs to this loop and is freed here.
                // It must not become first, which is selected below.
                if (!m_list->AddImageThumbnail(thumb, false)) {
                    delete thumb;
                    continue;
                }
                if (!first) first = thumb;
            }
        }
    } else {
        m_services.Message(GetErrorMessageText(E_INVALIDARG), MB_OK | MB_ICONERROR);
    }
    m_list->SetRedraw(true);
    m_list->RedrawAll();
    m_list->StartBackgroundRendering();
    if (first) m_list->SelectOnly(first, true, true);
    // Called directly so that the fields are filled whether or not SelectOnly raised SelChanged.
    // If it did, this second call finds the same m_app and changes nothing.
    OnSelectionChanged();
}

CAddApplicationDlg::~CAddApplicationDlg() = default;

void CAddApplicationDlg::OnSelectionChanged()
{
    std::vector<CThumbnailBase*> selected;
    m_list->GetSelectedThumbnails(selected);
    // An empty selection keeps the last application and its fields, so accept still works on m_app
    // after the user clicks beside the thumbnails.
    if (selected.empty() || m_panelId <= 0) return;
    const auto* app = static_cast<const Q8Apps::App*>(selected.front()->GetUserData());
    // Selecting the same application again must not reset the name, position and size the user has
    // typed since.
    if (app == nullptr || app == m_app) return;
    m_app = app;
    // The name proposed from the application's name: unique in the panel.
    VARIANT base = VARIANT::Bstr(app->name);
    // base goes in holding the application's name and comes back holding the proposal. If the call
    // fails or yields no string, the plain application name is used, and a clash is then reported
    // when the command runs.
    if (m_services.docManager != nullptr &&
        m_services.docManager->GetDefaultPropertyValue(kPropPagePopupName, &base, m_panelId) == S_OK &&
        base.vt() == VT_BSTR)
        m_name->setText(Q(base.bstrVal()));
    else
        m_name->setText(Q(app->name));
    m_description->setPlainText(Q(app->name + "\r\n\r\n" + app->Info.Text()));
    // Signals are blocked so that emptying the box does not run OnAspectRatioSelectionChange
    // between two applications.
    m_aspect->blockSignals(true);
    m_aspect->clear();
    m_aspect->blockSignals(false);
    m_type->clear();
    // FillSizes may have disabled the box for the previous application, and LoadChosenApp reads
    // its enabled state to decide whether to apply the first entry. It therefore has to be enabled
    // again before LoadChosenApp runs.
    m_aspect->setEnabled(true);
    m_left->setText(QStringLiteral("0"));
    m_top->setText(QStringLiteral("0"));
    // The previous application may have locked these through a preset or a fixed aspect; the lock
    // for the new one is decided afresh in LoadChosenApp.
    m_width->setEnabled(true);
    m_height->setEnabled(true);
    m_width->clear();
    m_height->clear();
    LoadChosenApp();
}

void CAddApplicationDlg::LoadChosenApp()
{
    // Has to come first: it writes the minimum size into the edits and fills the presets, and the
    // preset applied at the end of this method may then replace those numbers.
    FillSizes();
    const bool fixed = m_app->Window_.aspectFixed;
    const PROPERTYDESCRIPTOR* descriptor = nullptr;
    if (FindPropertyDescriptor(kPropPageWindowType, &descriptor) == S_OK && descriptor && descriptor->enumeration) {
        // The enumeration ends at an entry with a null name. Each value is stored as item data,
        // which CreateAppWindow reads back, so skipping entries does not shift the types.
        for (const PROPERTYENUMENTRY* e = descriptor->enumeration; e->name != nullptr; ++e) {
            // An application with a fixed aspect is offered only the types 1 to 6; an entry with
            // value 0 or 7, for instance, is left out.
            if (fixed && (e->value < 1 || e->value > 6)) continue;
            m_type->addItem(Q(e->name), e->value);
        }
    }
    if (fixed) {
        m_width->setEnabled(false);
        m_height->setEnabled(false);
    }
    if (m_type->isEnabled() && m_type->count() > 0) m_type->setCurrentIndex(0);
    // A combo box already makes its first added item current, so setCurrentIndex(0) may signal
    // nothing; the handler is called by hand. For a free aspect the first entry is "Custom", which
    // keeps the minimum size and unlocks the edits; for a fixed one it is the first preset, which
    // replaces the minimum size.
    if (m_aspect->isEnabled() && m_aspect->count() > 0) {
        m_aspect->blockSignals(true);
        m_aspect->setCurrentIndex(0);
        m_aspect->blockSignals(false);
        OnAspectRatioSelectionChange();
    }
}

void CAddApplicationDlg::FillSizes()
{
    const auto& limits = m_app->Window_.AspectRatioLimits_;
    // The limits are given for landscape. With 512 x 300 in the catalogue, a portrait panel gets a
    // minimum width of 300 and a minimum height of 512.
    m_minWidth = static_cast<int>(m_landscape ? limits.minWidth : limits.minHeight);
    m_minHeight = static_cast<int>(m_landscape ? limits.minHeight : limits.minWidth);
    m_width->setText(QString::number(m_minWidth));
    m_height->setText(QString::number(m_minHeight));
    m_aspect->blockSignals(true);
    // "Custom" goes in first so that it is the default; with a fixed aspect only the presets can
    // be chosen.
    if (!m_app->Window_.aspectFixed) m_aspect->addItem(tr("Custom"));
    if (m_app->Window_.AspectRatios_) {
        for (const Q8Apps::AspectRatio& r : m_app->Window_.AspectRatios_->AspectRatio_) {
            // The height of the ratio is the divisor in both branches below.
            if (r.ratioHeight == 0) continue;
            int w = 0, h = 0;
            if (m_landscape) {
                // The preset takes a share of the panel's height and derives its width. On a 640 x
                // 480 panel, percent 0.5 and ratio 16:9 give h = 240 and w = 240 / 9 * 16 =
                // 426.67, cut to 426. The width is computed from the already truncated height.
                const float height = static_cast<float>(m_panelHeight) * r.percent;
                h = static_cast<int>(height);
                w = static_cast<int>(static_cast<float>(h) / static_cast<float>(r.ratioHeight) *
                                     static_cast<float>(r.ratioWidth));
            } else {
                // On a portrait panel the share is taken of the width and the ratio is turned on
                // its side: 480 x 640 with percent 0.5 and 16:9 gives w = 240 and h = 426.
                const float width = static_cast<float>(m_panelWidth) * r.percent;
                w = static_cast<int>(width);
                h = static_cast<int>(static_cast<float>(w) / static_cast<float>(r.ratioHeight) *
                                     static_cast<float>(r.ratioWidth));
            }
            // OnAspectRatioSelectionChange parses this text back into two numbers, so the form
            // "width x height" has to stay the same in both places.
            m_aspect->addItem(QStringLiteral("%1 x %2").arg(w).arg(h));
        }
    } else {
        // Without presets the box is disabled, and LoadChosenApp then skips the handler: the edits
        // keep the minimum size, locked only if the aspect is fixed.
        if (m_aspect->count() > 0) m_aspect->setCurrentIndex(0);
        m_aspect->setEnabled(false);
    }
    m_aspect->blockSignals(false);
}

void CAddApplicationDlg::OnAspectRatioSelectionChange()
{
    const QString text = m_aspect->currentText();
    if (text.isEmpty()) return;
    // Compared with the same translated text that FillSizes inserted. The numbers in the edits
    // stay as a starting point for the user.
    if (text == tr("Custom")) {
        m_width->setEnabled(true);
        m_height->setEnabled(true);
        m_width->setFocus();
        return;
    }
    // "426 x 240" becomes "426x240" and splits into "426" and "240"; any other number of pieces
    // leaves the edits as they are.
    QString plain = text;
    plain.remove(QLatin1Char(' '));
    const QStringList pieces = plain.split(QLatin1Char('x'));
    if (pieces.size() != 2) {
        TraceMessage("%%%%%% CAddApplicationDlg::OnAspectRatioSelectionChange() : Unexpected error - Bad data from "
                     "Aspect Ratio combo box! %%%%%%\n");
        return;
    }
    m_width->setText(pieces[0]);
    m_height->setText(pieces[1]);
    // A preset's size is not to be typed over; choosing "Custom" unlocks the edits again.
    m_width->setEnabled(false);
    m_height->setEnabled(false);
}

// Accepts surrounding spaces and negative numbers; empty text or "12.5" is refused with a message
// and the field is selected for retyping. On failure *out is left untouched.
bool CAddApplicationDlg::CheckValue(QLineEdit* edit, int* out)
{
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    if (!ok) {
        m_services.Message("Please enter an integer.", MB_OK | MB_ICONWARNING);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    *out = value;
    return true;
}

// The edit may be locked by a preset, and a disabled widget cannot take the focus, so it is
// enabled before being focused and selected.
void CAddApplicationDlg::Refuse(const std::string& text, QLineEdit* edit)
{
    m_services.Message(text, MB_OK);
    edit->setEnabled(true);
    edit->setFocus();
    edit->selectAll();
}

// Closes the dialog only when the window was created; every other path returns with the dialog
// still open and the input kept.
void CAddApplicationDlg::accept()
{
    if (m_panelId <= 0 || m_services.viewController == nullptr) {
        m_services.Message(GetErrorMessageText(E_UNEXPECTED), MB_OK | MB_ICONWARNING);
        return;
    }
    int left = 0, top = 0, width = 0, height = 0;
    // The || chain stops at the first bad field, so the user sees one message at a time.
    if (!CheckValue(m_left, &left) || !CheckValue(m_top, &top) || !CheckValue(m_width, &width) ||
        !CheckValue(m_height, &height))
        return;
    if (m_app == nullptr) return;
    if (width < m_minWidth) return Refuse(Format(kTooSmall, m_minWidth, "width"), m_width);
    if (height < m_minHeight) return Refuse(Format(kTooSmall, m_minHeight, "height"), m_height);
    // Touching the panel's edge is allowed: on a panel 640 wide, left 128 with width 512 totals
    // 640 and passes, while left 129 is refused with a total of 641.
    if (top + height > m_panelHeight) return Refuse(Format(kTooTall, top + height, m_panelHeight), m_height);
    if (left + width > m_panelWidth) return Refuse(Format(kTooWide, left + width, m_panelWidth), m_width);
    if (CreateAppWindow(S(m_name->text()), left, top, width, height)) QDialog::accept();
}

// Needs m_app to be set, which accept has checked. Its exceptions are caught in CreateAppWindow
// before the command is processed, so a failed import leaves the project unchanged.
void CAddApplicationDlg::AddImageImports(CQ8Command* create)
{
    // The application's thumbnail and window image, imported into the panel
    // by the same undo step; an image the catalogue names but does not hold
    // (or one outside its folder) is left out.
    std::vector<std::string> files;
    if (m_provider != nullptr) {
        for (const int kind : {CAppMarketPlaceProvider::kThumbImage, CAppMarketPlaceProvider::kWindowImage}) {
            const std::optional<Q8Apps::Value>& named =
                kind == CAppMarketPlaceProvider::kThumbImage ? m_app->Images_.ThumbImage : m_app->Images_.WindowImage;
            if (!named) continue;
            const std::string path = m_provider->GetExistingImagePath(*m_app, kind);
            if (path.empty()) {
                TraceMessage("The application image %s is missing or outside the catalogue folder\n",
                             named->Text().c_str());
                continue;
            }
            // When the thumbnail and the window image are the same file, it is imported once.
            if (std::find(files.begin(), files.end(), path) == files.end()) files.push_back(path);
        }
    }
    // With nothing to import, a missing document manager is no error.
    if (files.empty()) return;
    if (m_services.docManager == nullptr) throw std::runtime_error("no document manager");
    std::vector<std::unique_ptr<CQ8Command>> imports;
    if (m_services.docManager->CreateImageImportCommands(files, CT_Image, -1, &imports, m_panelId) != S_OK)
        throw std::runtime_error("image import");
    // Each import moves into the window's command, which makes it part of the same undo step.
    for (auto& import : imports)
        if (create->AddSubCommand(std::move(import)) != S_OK) throw std::runtime_error("sub-command");
}

// Works in three stages: build the whole command tree, process it once, then read the results
// back. Errors while building are caught before anything reaches the view controller. Returns true
// only when the window exists and all four geometry values were accepted.
bool CAddApplicationDlg::CreateAppWindow(const std::string& name, int left, int top, int width, int height)
{
    CViewController* vc = m_services.viewController;
    std::unique_ptr<CQ8Command> create;
    // Plain pointers to sub-commands that create owns; they are valid only as long as create lives
    // and are used after processing to read each one's result.
    std::vector<CQ8Command*> geometry;
    try {
        create = CCommandBuilder(CA_Create, CT_PopupPage).Property(kPropPagePopupName).Value(VARIANT::Bstr(name))
                     .Panel(m_panelId).Make();
        // Builds one sub-command, attaches it to create and returns a pointer to it. With a
        // parameter name given, the name is added as a child data item, which tells the command
        // which application parameter it applies to.
        const auto add = [&](std::int32_t type, std::int32_t action, std::int32_t id, VARIANT value,
                             const std::string* parameter) {
            auto sub = CCommandBuilder(action, type).Property(id).Value(std::move(value)).Panel(m_panelId).Make();
            if (parameter) {
                CQ7DataModelItem* data = nullptr;
                if (sub->GetDataItem(&data) != S_OK || !data) throw std::runtime_error("no data item");
                VARIANT nameValue = VARIANT::Bstr(*parameter);
                auto child = std::make_unique<CQ7DataModelItem>(kPropPageAppParameter, &nameValue);
                if (data->AddChild(child.get()) != S_OK) throw std::runtime_error("no data item");
                // After a successful AddChild the data item owns the child, so the unique_ptr lets
                // go; on failure it still frees it.
                child.release();
            }
            // The address is taken before the move, which leaves sub empty.
            CQ8Command* raw = sub.get();
            if (create->AddSubCommand(std::move(sub)) != S_OK) throw std::runtime_error("sub-command");
            return raw;
        };
        add(CT_PopupPage, CA_SetValue, kPropPagePopupType, VARIANT::I2(kAppWindowPopupType), nullptr);
        add(CT_PopupPage, CA_SetValue, kPropPageAppWindowId, VARIANT::Bstr(m_app->appID), nullptr);
        geometry.push_back(add(CT_PopupPage, CA_SetValue, kPropPageLeft, VARIANT::I4(left), nullptr));
        geometry.push_back(add(CT_PopupPage, CA_SetValue, kPropPageTop, VARIANT::I4(top), nullptr));
        geometry.push_back(add(CT_PopupPage, CA_SetValue, kPropPageWidth, VARIANT::I4(width), nullptr));
        geometry.push_back(add(CT_PopupPage, CA_SetValue, kPropPageHeight, VARIANT::I4(height), nullptr));
        // Zero is sent when no window type is selected, for example because the box is empty.
        const std::uint32_t type = m_type->currentIndex() >= 0 ? m_type->currentData().toUInt() : 0u;
        add(CT_PopupPage, CA_SetValue, kPropPageWindowType, VARIANT::UI4(type), nullptr);
        if (m_app->Parameters_) {
            for (const Q8Apps::Parameter& p : m_app->Parameters_->Parameter_) {
                // The parameter has to be created before its type and value are set, since those
                // two refer to it by name.
                add(CT_AppWindow, CA_Create, kPropPageAppParameter, VARIANT::Bstr(p.name), nullptr);
                add(CT_AppWindow, CA_SetValue, kPropPageAppParameterType,
                    VARIANT::I2(static_cast<std::int16_t>(p.eDataType_.EnumValue())), &p.name);
                add(CT_AppWindow, CA_SetValue, kPropPageAppParameterValue, VARIANT::Bstr(p.value), &p.name);
            }
        }
        AddImageImports(create.get());
    } catch (const std::bad_alloc&) {
        // create is still null if memory ran out while making the main command itself, which has
        // its own message; later failures share the other one.
        m_services.Message(GetUserMessageText(create ? 400 : 401), MB_OK | MB_ICONWARNING);
        return false;
    } catch (...) {
        m_services.Message(GetUserMessageText(400), MB_OK | MB_ICONWARNING);
        return false;
    }
    const HRESULT hr = vc->ProcessCommand(create.get(), CViewController::kModeNormal);
    std::int32_t result = 0;
    create->GetResult(&result);
    // Failure shows at two levels: hr says whether the command was processed, result what the
    // command itself reported. Both must be clean before the popup page's id is read.
    if (hr != S_OK) {
        m_services.Message(hr == kDuplicateName ? std::string(kDuplicateText) : GetErrorMessageText(hr),
                           MB_OK | MB_ICONWARNING);
        return false;
    }
    if (result != 0) {
        m_services.ErrorMessage(static_cast<HRESULT>(result));
        return false;
    }
    std::int32_t popupId = 0;
    create->GetPopupPageID(&popupId);
    bool refused = false;
    // Each refused value gets its own message, so a bad left and a bad width are both reported in
    // one go.
    for (std::size_t i = 0; i < geometry.size(); ++i) {
        std::int32_t code = 0;
        geometry[i]->GetResult(&code);
        if (code == 0) continue;
        refused = true;
        m_services.Message(kValueRefusals[i], MB_OK | MB_ICONERROR);
    }
    if (refused) return false;
    VARIANT windowName;
    // Opening the new window is an extra: if its name cannot be read back, it is simply not opened
    // and the method still returns true.
    if (m_services.docManager != nullptr &&
        m_services.docManager->GetProperty(kPropPagePopupName, &windowName, m_panelId, popupId, 0, 0, -1, 0) == S_OK &&
        windowName.vt() == VT_BSTR) {
        CQ8Command open(CA_Open, CT_PopupPage, VARIANT::I4(kPropPageName), windowName, m_panelId, 0, 0, 0, 0, 0, 0, 0,
                        0, 0, 0, 0);
        vc->ProcessCommand(&open, CViewController::kModeNormal);
    }
    return true;
}
