#include "ui/resources/CResManDynImagePage.h"

#include "model/clipboard/Clipboard.h"
#include "model/clipboard/IClipboard.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7DynamicImage.h"
#include "model/resources/QXDMUtil.h"
#include "platform/TextCodec.h"
#include "ui/common/CContextHelp.h"
#include "ui/common/CStandardIcons.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/resources/CListCtrlEx.h"
#include "ui/resources/CReplacementValuesDialog.h"
#include "ui/resources/CResManagerDlg.h"
#include "ui/resources/CResourceInUseDlg.h"
#include "ui/resources/PanelFetchLink.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/UserMessages.h"
#include "ui/viewctl/ViewHints.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

constexpr unsigned kWarning = MB_OK | MB_ICONWARNING;
constexpr std::int32_t kThumbnailSize = 80;

QPixmap Picture(const char* text, QColor colour = Qt::darkGray)
{
    QPixmap picture(kThumbnailSize, kThumbnailSize);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(colour);
    painter.drawRect(0, 0, picture.width() - 1, picture.height() - 1);
    painter.drawText(picture.rect(), Qt::AlignCenter | Qt::TextWordWrap, QString::fromLatin1(text));
    return picture;
}

VARIANT IdArray(const std::vector<std::int32_t>& ids)
{
    auto array = SafeArrayCreateVector(VT_I4, 0, static_cast<std::uint32_t>(ids.size()));
    for (std::size_t i = 0; i < ids.size(); ++i) array->At(i) = VARIANT::I4(ids[i]);
    return VARIANT::Array(std::move(*array));
}

std::string Format(const char* format, const std::string& text)
{
    std::vector<char> out(text.size() + std::strlen(format) + 64);
    std::snprintf(out.data(), out.size(), format, text.c_str());
    return out.data();
}

}  // namespace

CResManDynImagePage::CResManDynImagePage(const CResourceServices& services, std::int32_t panelId, QWidget* parent)
    : CResPropertyPage(services, panelId, kDynamicImagesPage, parent), m_commandType(CT_DynamicImage)
{
    setObjectName(QStringLiteral("DynamicImagesPage"));
    new CContextHelp(this, kHelpId);
    Construct();
    Initialise();
}

CResManDynImagePage::CResManDynImagePage(const CResourceServices& services, std::int32_t panelId,
                                         std::int32_t pageKind, std::int32_t commandType, QWidget* parent)
    : CResPropertyPage(services, panelId, pageKind, parent), m_commandType(commandType)
{
    Construct();
}

CResManDynImagePage::~CResManDynImagePage()
{
    if (m_observed != nullptr && m_services.docManager != nullptr) {
        // The panel may have gone while the page lived.
        CQ7Panel* panel = Panel();
        if (panel == m_observed) PanelFetchLink::RemoveObserver(panel, this);
    }
}

void CResManDynImagePage::Construct()
{
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_selectAll = new QPushButton(QStringLiteral("Select &All"), this);
    m_sortUp = new QPushButton(QStringLiteral("&Sort"), this);
    m_sortDown = new QPushButton(QStringLiteral("S&ort"), this);
    // The two sort buttons read alike; their arrows tell ascending from descending.
    m_sortUp->setIcon(CStandardIcons::Get(QStyle::SP_ArrowUp));
    m_sortDown->setIcon(CStandardIcons::Get(QStyle::SP_ArrowDown));
    m_liveFile = new QPushButton(QStringLiteral("Get Li&ve File"), this);
    m_liveFile->setObjectName(QStringLiteral("Button%1").arg(kGetLiveFile));
    for (QPushButton* b : {m_selectAll, m_sortUp, m_sortDown, m_liveFile}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    m_list = new CListCtrlEx(this);
    m_list->setObjectName(QStringLiteral("DynamicList"));
    layout->addWidget(m_list, 1);
    connect(m_selectAll, &QPushButton::clicked, this, [this] { SelectAll(); });
    connect(m_sortUp, &QPushButton::clicked, this, [this] { SortAscending(); });
    connect(m_sortDown, &QPushButton::clicked, this, [this] { SortDescending(); });
    connect(m_liveFile, &QPushButton::clicked, this, [this] { GetLiveFile(); });
    connect(m_list, &CListCtrlEx::rowActivated, this, [this] { OpenSelection(); });
    connect(m_list, &CListCtrlEx::selectionChanged, this, [this] {
        if (!m_filling) UpdateButtons();
    });
    connect(m_list, &CListCtrlEx::contextMenuRequested, this, [this] { UpdateButtons(); });
}

CQ7Panel* CResManDynImagePage::Panel() const
{
    return PanelFetchLink::FindPanel(m_services.docManager, m_panelId);
}

void CResManDynImagePage::Initialise()
{
    m_filling = true;
    const std::string folder = m_services.PanelText(m_panelId, kPropMapResourceLocation);
    m_list->SetFolders(folder, folder.empty() ? std::string() : folder + "/" + CListCtrlEx::kThumbnailFolderName);
    const bool images = m_commandType == CT_DynamicImage;
    m_list->InitThumbnails(kThumbnailSize, kThumbnailSize, Picture("Loading..."), Picture("Web resource"),
                           images ? Picture("Corrupt Image", Qt::red) : Picture("Web resource", Qt::red));
    if (images) m_fetchFailed = m_list->AddBitmap(Picture("Fetch failed", Qt::red));
    QPixmap icon = style()->standardIcon(images ? QStyle::SP_DriveNetIcon : QStyle::SP_FileDialogContentsView).pixmap(16, 16);
    // Small icons by index: 1 a dynamic image, 6 a data source.
    std::vector<QPixmap> icons(7, icon);
    m_list->SetSmallImages(icons);
    m_list->InsertColumns(images ? kColumns : "Name,150;URL,290;Format,89;Refresh,54;Mapping,60");
    if (CPreferences* p = m_services.preferences) {
        m_list->SetSortAscending(p->GetDynamicImageSortAscending());
        m_list->SetSortColumn(p->GetDynamicImageSortColumn());
    } else {
        m_list->SetSortColumn(0);
    }
    if (images) {
        if (CQ7Panel* panel = Panel()) {
            PanelFetchLink::AddObserver(panel, this);
            m_observed = panel;
        }
    }
    (void)Refresh();
    m_filling = false;
    SetListStyle(m_listStyle);
    UpdateButtons();
}

void CResManDynImagePage::SetListStyle(int style)
{
    CResPropertyPage::SetListStyle(style);
    if (style == CListCtrlEx::kList && m_list->ReportView() != nullptr) m_list->ReportView()->setColumnWidth(0, 150);
}

std::int32_t CResManDynImagePage::RowId(int row) const
{
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(m_list->GetRowData(row)));
}

int CResManDynImagePage::FindRowById(std::int32_t id) const
{
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        if (RowId(row) == id) return row;
    return -1;
}

CQ7DynamicResource* CResManDynImagePage::FindResource(std::int32_t id) const
{
    CQ7DynamicImage* image = nullptr;
    if (id < 1 || m_services.docManager == nullptr ||
        m_services.docManager->GetDynamicImage(m_panelId, id, &image) != S_OK)
        return nullptr;
    return image;
}

std::vector<std::int32_t> CResManDynImagePage::ResourceIds() const
{
    std::vector<std::int32_t> ids;
    std::vector<CQ7DynamicImage> images;
    if (m_services.docManager != nullptr && m_services.docManager->GetDynamicImageList(m_panelId, &images) == S_OK)
        for (const CQ7DynamicImage& image : images) ids.push_back(image.ID());
    return ids;
}

void CResManDynImagePage::FillRowColumns(int row, const CQ7DynamicResource& resource)
{
    // The shown address never carries the password.
    m_list->SetRowText(row, 1, resource.GetUrl(false));
    m_list->SetRowText(row, 2, std::to_string(resource.Refresh()));
}

int CResManDynImagePage::AddResourceRow(const CQ7DynamicResource& resource)
{
    const int row = m_list->AddRow(resource.ResourceName(), resource.WorkingFile(),
                                   m_commandType == CT_DynamicImage ? 1 : 6,
                                   reinterpret_cast<void*>(static_cast<std::intptr_t>(resource.ID())));
    FillRowColumns(row, resource);
    return row;
}

HRESULT CResManDynImagePage::Refresh()
{
    if (m_list == nullptr) return S_OK;
    m_list->DeleteAllRows();
    if (m_services.docManager == nullptr) return S_OK;
    m_list->SetAutoItemCount(false);
    for (std::int32_t id : ResourceIds())
        if (CQ7DynamicResource* resource = FindResource(id)) AddResourceRow(*resource);
    m_list->SetAutoItemCount(true);
    Resort();
    m_list->setFocusPolicy(m_list->GetItemCount() > 0 ? Qt::StrongFocus : Qt::NoFocus);
    return S_OK;
}

void CResManDynImagePage::Resort()
{
    if (m_list->IsSortAscending())
        SortAscending();
    else
        SortDescending();
}


void CResManDynImagePage::SelectAll() { SelectAllRows(&m_filling); }

std::vector<std::int32_t> CResManDynImagePage::SelectedIds() const
{
    std::vector<std::int32_t> ids;
    for (int row : m_list->GetSelectedRows()) ids.push_back(RowId(row));
    return ids;
}

void CResManDynImagePage::SelectOnly(int row)
{
    m_filling = true;
    m_list->DeselectAllRows();
    if (row >= 0) {
        m_list->SelectRow(row, true);
        m_list->EnsureVisible(row);
    }
    m_filling = false;
}

void CResManDynImagePage::UpdateButtons()
{
    CResPropertyPage::UpdateButtons();
    if (m_dialog == nullptr) return;
    m_dialog->ShowItemCount(m_list->GetItemCount());
    const int selected = m_list->GetSelectedCount();
    EnableCut(selected > 0);
    EnableCopy(selected > 0);
    EnableDelete(selected > 0);
    EnableExport(selected > 0 && m_commandType == CT_DynamicImage);
    m_liveFile->setEnabled(selected > 0 && m_commandType == CT_DynamicImage);
    m_sortUp->setEnabled(true);
    m_sortDown->setEnabled(true);
    SetImportButton("&New", 16, true);
    SetRenameButton("&Edit", selected == 1);
    IClipboard* clipboard = GetClipboard();
    EnablePaste(clipboard != nullptr && clipboard->IsFormatAvailable(RegisterClipboardFormatA(PasteFormat())));
    EnableDataMaps(m_pageKind == kDynamicDataPage && selected == 1);
}

std::unique_ptr<CQ8Command> CResManDynImagePage::MakeCommand(std::int32_t action, std::int32_t propertyId,
                                                             const VARIANT& value, std::int32_t id) const
{
    return std::make_unique<CQ8Command>(action, m_commandType, VARIANT::I4(propertyId), value, m_panelId, 0, 0, 0,
                                        0, 0, id, 0, 0, 0, 0, 0);
}

bool CResManDynImagePage::RunCommand(CQ8Command& command, bool* ran, bool unchangedIsOk)
{
    CViewController* vc = m_services.viewController;
    const HRESULT run = vc != nullptr ? vc->ProcessCommand(&command, CViewController::kModeNormal) : E_FAIL;
    if (ran != nullptr) *ran = run == S_OK;
    std::int32_t result = 0;
    command.GetResult(&result);
    if (run != S_OK && result == 0) result = -1;
    if (unchangedIsOk && run == S_OK && result == S_FALSE) result = 0;
    if (result != 0) {
        m_services.Message(GetErrorMessageText(result), kWarning);
        return false;
    }
    return true;
}

void CResManDynImagePage::AddStep(Steps& steps, std::int32_t propertyId, const VARIANT& value, std::int32_t id) const
{
    steps.push_back(MakeCommand(CA_SetValue, propertyId, value, id));
}

std::unique_ptr<CQ8Command> CResManDynImagePage::Compose(std::unique_ptr<CQ8Command> parent, Steps steps)
{
    std::size_t next = 0;
    if (!parent) {
        if (steps.empty()) return nullptr;
        parent = std::move(steps[next++]);
    }
    // A step that cannot be appended is left out.
    for (; next < steps.size(); ++next) (void)parent->AddSubCommand(std::move(steps[next]));
    return parent;
}

void CResManDynImagePage::ReadDialogValues(const CQ7DynamicResource& resource, CDynamicResourceValues* values) const
{
    values->name = resource.ResourceName();
    values->protocol = resource.Protocol();
    values->host = resource.Host();
    values->path = resource.Path();
    values->file = resource.File();
    values->user = resource.User();
    values->password = resource.Password();
    values->refresh = resource.Refresh();
    values->preserve = resource.Preserve();
}

void CResManDynImagePage::AddValueCommands(Steps& steps, const CDynamicResourceValues& values, std::int32_t id,
                                           bool create)
{
    if (!create) AddStep(steps, kPropDynamicName, VARIANT::Bstr(values.name), id);
    AddStep(steps, kPropDynamicProtocol, VARIANT::I2(static_cast<std::int16_t>(values.protocol)), id);
    AddStep(steps, kPropDynamicUser, VARIANT::Bstr(values.user), id);
    AddStep(steps, kPropDynamicPassword, VARIANT::Bstr(values.password), id);
    AddStep(steps, kPropDynamicHost, VARIANT::Bstr(values.host), id);
    AddStep(steps, kPropDynamicPath, VARIANT::Bstr(values.path), id);
    AddStep(steps, kPropDynamicFile, VARIANT::Bstr(values.file), id);
    AddStep(steps, kPropDynamicRefreshRate, VARIANT::I2(static_cast<std::int16_t>(values.refresh)), id);
    AddStep(steps, kPropDynamicPreserve, VARIANT::Bool(values.preserve), id);
    // FTP names with wildcards fetch the newest matching file.
    const bool newest = values.protocol == CQ7DynamicResource::kProtocolFtp &&
                        values.file.find_first_of("*?") != std::string::npos;
    AddStep(steps, kPropDynamicFetchNewest, VARIANT::Bool(newest), id);
}

std::unique_ptr<CQ8Command> CResManDynImagePage::Import(std::int32_t kind)
{
    (void)kind;
    if (m_services.EditsLocked(m_panelId)) return nullptr;
    CDynamicResourceDialog dialog(m_services, m_panelId, DialogKind(), this);
    CDynamicResourceValues values;
    PresetNewValues(&values);
    dialog.SetValues(values);
    dialog.SetFormat(values.format);
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    values = dialog.GetValues();
    Steps steps;
    AddValueCommands(steps, values, 0, true);
    std::unique_ptr<CQ8Command> command =
        Compose(MakeCommand(CA_Create, kPropDynamicName, VARIANT::Bstr(values.name), 0), std::move(steps));
    if (RunCommand(*command)) {
        std::int32_t id = 0;
        command->GetDynamicResourceID(&id);
        SelectOnly(-1);
        if (CQ7DynamicResource* made = FindResource(id)) {
            const int row = AddResourceRow(*made);
            SelectOnly(row);
        }
        Resort();
        UpdateButtons();
    }
    return nullptr;
}

void CResManDynImagePage::Rename()
{
    if (m_services.EditsLocked(m_panelId)) return;
    const std::vector<int> rows = m_list->GetSelectedRows();
    if (rows.empty()) return;
    const std::int32_t id = RowId(rows.front());
    CQ7DynamicResource* resource = FindResource(id);
    if (id < 1 || resource == nullptr) return;
    CDynamicResourceValues old;
    ReadDialogValues(*resource, &old);
    CDynamicResourceDialog dialog(m_services, m_panelId, DialogKind(), this);
    dialog.SetValues(old);
    if (dialog.exec() != QDialog::Accepted) return;
    CDynamicResourceValues values = dialog.GetValues();
    const bool addressChanged = !ResourceNamesEqual(values.host, old.host) || values.protocol != old.protocol ||
                                values.path != old.path || values.file != old.file || values.user != old.user ||
                                values.password != old.password;
    // A changed address drops the fetched copy first.
    Steps steps;
    AddValueCommands(steps, values, id, false);
    std::unique_ptr<CQ8Command> command =
        Compose(addressChanged ? MakeCommand(CA_Close, kPropDynamicWorkingFile, VARIANT::Bstr(""), id) : nullptr,
                std::move(steps));
    if (!command || !RunCommand(*command, nullptr, true)) return;
    SelectOnly(-1);
    m_list->DeleteRow(FindRowById(id));
    if (CQ7DynamicResource* edited = FindResource(id)) SelectOnly(AddResourceRow(*edited));
    Resort();
    UpdateButtons();
    AfterEdit();
}

void CResManDynImagePage::AfterEdit()
{
    // The design views show the image anew.
    if (CViewController* vc = m_services.viewController)
        vc->ProcessRequest(VC_HINT_UPDATE_PANEL, {CTargID(m_panelId, 0, 0)}, 0, 0);
}

void CResManDynImagePage::Copy()
{
    const std::vector<std::int32_t> ids = SelectedIds();
    if (ids.empty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<CQ8Command> command = MakeCommand(CA_Copy, kPropUnknown, VARIANT(), 0);
    command->SetValueList(IdArray(ids));
    RunCommand(*command);
    QApplication::restoreOverrideCursor();
    UpdateButtons();
}

void CResManDynImagePage::RemoveRows(std::vector<int> rows)
{
    m_filling = true;
    std::sort(rows.begin(), rows.end());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) m_list->DeleteRow(*it);
    m_filling = false;
}

void CResManDynImagePage::Cut()
{
    if (m_services.EditsLocked(m_panelId)) return;
    const std::vector<std::int32_t> ids = SelectedIds();
    if (ids.empty()) return;
    std::unique_ptr<CQ8Command> command = MakeCommand(CA_Cut, kPropUnknown, VARIANT(), 0);
    command->SetValueList(IdArray(ids));
    if (RunCommand(*command)) RemoveRows(m_list->GetSelectedRows());
    UpdateButtons();
}

void CResManDynImagePage::Paste()
{
    if (m_services.EditsLocked(m_panelId)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<CQ8Command> command = MakeCommand(CA_Paste, kPropUnknown, VARIANT(), 0);
    if (RunCommand(*command)) {
        const VARIANT* list = command->ValueList();
        if (list != nullptr && list->IsArray() && list->parray() != nullptr && list->parray()->ElementCount() > 0) {
            m_filling = true;
            m_list->SetRedraw(false);
            m_list->DeselectAllRows();
            const SAFEARRAY& array = *list->parray();
            for (std::size_t i = 0; i < array.ElementCount(); ++i) {
                const std::int32_t id = array.At(i).lVal();
                if (id < 1) continue;
                if (CQ7DynamicResource* pasted = FindResource(id)) m_list->SelectRow(AddResourceRow(*pasted), true);
            }
            Resort();
            m_list->SetRedraw(true);
            m_filling = false;
        }
    }
    QApplication::restoreOverrideCursor();
    UpdateButtons();
}

void CResManDynImagePage::Delete()
{
    if (m_services.EditsLocked(m_panelId) || m_services.docManager == nullptr) return;
    const std::vector<int> rows = m_list->GetSelectedRows();
    if (rows.empty()) return;
    if (ChecksUse()) {
        std::vector<std::string> names;
        for (int row : rows)
            if (CQ7DynamicResource* resource = FindResource(RowId(row)))
                names.push_back(std::string(1, '\x04') + resource->ResourceName());
        CPreferences* preferences = m_services.preferences;
        if (!names.empty() && (preferences == nullptr || preferences->GetInUseWarning())) {
            bool warning = true;
            const HRESULT inUse = CheckResourcesInUse(this, 1, m_panelId, names, *m_services.docManager, &warning);
            if (preferences != nullptr) preferences->SetInUseWarning(warning);
            if (inUse == 1) return;
            if (inUse != S_OK) {
                m_services.Message(GetErrorMessageText(inUse), kWarning);
                return;
            }
        }
    }
    std::unique_ptr<CQ8Command> parent;
    for (int row : rows) {
        std::unique_ptr<CQ8Command> step = MakeCommand(CA_Destroy, kPropUnknown, VARIANT::I4(row), RowId(row));
        if (!parent)
            parent = std::move(step);
        else
            (void)parent->AddSubCommand(std::move(step));
    }
    bool ran = false;
    RunCommand(*parent, &ran);
    if (ran) {
        // Each step that went through takes its row with it.
        std::vector<int> removed;
        std::int32_t result = 0;
        parent->GetResult(&result);
        if (result == 0) removed.push_back(rows.front());
        std::size_t at = 1;
        parent->ForEachSubCommand([&](const CQ8Command& step) {
            std::int32_t r = 0;
            step.GetResult(&r);
            if (step.Type() == m_commandType && (step.Action() == CA_Destroy || step.Action() == CA_Cut) && r == 0 &&
                at < rows.size())
                removed.push_back(rows[at]);
            ++at;
        });
        RemoveRows(removed);
    }
    UpdateButtons();
}

void CResManDynImagePage::OpenSelection()
{
    const std::vector<int> rows = m_list->GetSelectedRows();
    if (rows.empty()) return;
    std::string key;
    m_list->GetRowKey(rows.front(), &key);
    if (key.empty()) {
        GetLiveFile();
        m_list->GetRowKey(rows.front(), &key);
    }
    std::string path;
    if (key.empty() || !ResourcePathIn(m_services.PanelText(m_panelId, kPropMapResourceLocation), key, &path)) return;
    ShowPreview(path);
    ShowPreviewWindow();
}

void CResManDynImagePage::Export()
{
    std::vector<std::string> files;
    const std::vector<int> rows = m_list->GetSelectedRows();
    for (int row : rows) {
        std::string key;
        if (m_list->GetRowKey(row, &key) && !key.empty()) files.push_back(key);
    }
    if (files.empty()) {
        if (!rows.empty())
            m_services.Message(rows.size() == 1 ? kNoWorkingFile : kNoWorkingFiles, MB_OK | MB_ICONINFORMATION);
        return;
    }
    ExportResourceFiles(files);
}

std::vector<std::int32_t> CResManDynImagePage::TokensIn(const std::string& file)
{
    std::vector<std::int32_t> tokens;
    for (std::int32_t index = 0; index < CQ7DynamicResource::kTokenCount; ++index) {
        if (file.find(CQ7DynamicResource::TokenText(index)) == std::string::npos) continue;
        VARIANT value;
        CQ7DynamicResource::GetDynamicImageDefault(index, &value);
        if (!value.IsEmpty()) tokens.push_back(index);
    }
    return tokens;
}

std::string CResManDynImagePage::FetchFailureText(const std::string& caption, HRESULT code)
{
    switch (static_cast<std::uint32_t>(code)) {
    case 0xF0000807u: return Format("%s - Unable to locate remote image file; check path and file properties", caption);
    case 0xF0000838u:
        return Format("%s - Unable to load image file; file may not exist or may not be a PNG or JPG image", caption);
    case 0xF0000849u: {
        char limits[64];
        std::snprintf(limits, sizeof limits, "%dx%d", CQ7DynamicImage::kMaxImageExtent,
                      CQ7DynamicImage::kMaxImageExtent);
        return Format("%s - Image dimensions exceed maximum of ", caption) + limits;
    }
    case 0xF0000852u: return Format("%s - Bailed out searching for the end of frame in a streaming source", caption);
    case 0xF0000844u:
        return Format("%s - Unable to connect; check protocol, host, user, and password properties", caption);
    default: return Format("%s - Unexpected error retrieving working file", caption);
    }
}

void CResManDynImagePage::GetLiveFile()
{
    const std::vector<int> rows = m_list->GetSelectedRows();
    if (rows.empty() || m_commandType != CT_DynamicImage) return;
    std::vector<std::int32_t> tokens;
    for (int row : rows) {
        CQ7DynamicResource* resource = FindResource(RowId(row));
        if (resource == nullptr) continue;
        for (std::int32_t token : TokensIn(resource->File()))
            if (std::find(tokens.begin(), tokens.end(), token) == tokens.end()) tokens.push_back(token);
    }
    std::sort(tokens.begin(), tokens.end());
    if (!tokens.empty()) {
        CReplacementValuesDialog values(m_services, this);
        values.SetTokens(tokens);
        values.exec();
    }
    m_failures.clear();
    m_pending.clear();
    m_done = 0;
    m_total = static_cast<int>(rows.size());
    if (rows.size() > 1) {
        m_progress = new QProgressDialog(QStringLiteral("Processing..."), QStringLiteral("Cancel"), 0, m_total, this);
        m_progress->setWindowTitle(QStringLiteral("Progress..."));
        m_progress->setMinimumDuration(0);
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
        m_progress->show();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (int row : rows) {
        const std::int32_t id = RowId(row);
        const std::string caption = m_list->GetRowText(row, 0);
        if (m_progress != nullptr) {
            m_progress->setLabelText(QString::fromStdString(TextCodec::Cp1252ToUtf8(Format(kProgressFormat, caption))));
            m_progress->setValue(m_done);
        }
        std::unique_ptr<CQ8Command> command = MakeCommand(CA_Open, kPropDynamicWorkingFile, VARIANT::Bstr(""), id);
        CViewController* vc = m_services.viewController;
        const HRESULT run = vc != nullptr ? vc->ProcessCommand(command.get(), CViewController::kModeNormal) : E_FAIL;
        std::int32_t result = 0;
        command->GetResult(&result);
        if (run != S_OK) {
            m_failures.push_back(Format("%s - Internal error issuing command", caption));
            ++m_done;
        } else if (result == E_PENDING) {
            // The outcome comes later through the panel's fetch observers.
            m_pending[id] = caption;
        } else {
            std::string file;
            if (CQ7DataModelItem* item = command->DataItem(); item != nullptr && item->Value().vt() == VT_BSTR)
                file = item->Value().bstrVal();
            ApplyFetch(id, result, file);
        }
    }
    if (!m_pending.empty()) {
        QEventLoop waiting;
        m_waiting = &waiting;
        if (m_progress != nullptr)
            connect(m_progress, &QProgressDialog::canceled, &waiting, &QEventLoop::quit);
        waiting.exec();
        m_waiting = nullptr;
        // Fetches the designer gave up on stop; their rows stay as they were.
        if (CQ7Panel* panel = Panel())
            for (const auto& [id, caption] : m_pending)
                if (CQ7DynamicResource* resource = FindResource(id))
                    PanelFetchLink::CancelFetch(panel, resource);
        m_pending.clear();
    }
    QApplication::restoreOverrideCursor();
    delete m_progress;
    m_progress = nullptr;
    m_list->SetRedraw(false);
    m_list->SetRedraw(true);
    if (CViewController* vc = m_services.viewController)
        vc->ProcessRequest(VC_HINT_UPDATE_PANEL, {CTargID(m_panelId, 0, 0)}, 0, 0);
    if (!m_failures.empty()) {
        std::string text;
        for (const std::string& line : m_failures) text += (text.empty() ? "" : "\n") + line;
        m_services.Message(text, MB_OK | MB_ICONERROR);
    }
    UpdateButtons();
}

void CResManDynImagePage::OnDynamicResourceFetched(std::int16_t listType, std::int32_t resourceId, HRESULT result)
{
    if (listType != CQ7DynamicResource::kListImages) return;
    const auto pending = m_pending.find(resourceId);
    if (pending == m_pending.end()) {
        // A fetch begun elsewhere: the row shows its outcome all the same.
        if (CQ7DynamicResource* resource = FindResource(resourceId); resource != nullptr && result == S_OK) {
            const int row = FindRowById(resourceId);
            if (row >= 0) {
                m_list->RenameRowKey(row, resource->WorkingFile());
                m_list->SetRowImage(row, -1);
            }
        }
        return;
    }
    m_pending.erase(pending);
    std::string file;
    if (CQ7DynamicResource* resource = FindResource(resourceId)) file = resource->WorkingFile();
    ApplyFetch(resourceId, result, file);
    if (m_pending.empty() && m_waiting != nullptr) m_waiting->quit();
}

void CResManDynImagePage::ApplyFetch(std::int32_t id, HRESULT result, const std::string& workingFile)
{
    const int row = FindRowById(id);
    const std::string caption = row >= 0 ? m_list->GetRowText(row, 0) : std::string();
    if (result != S_OK) {
        if (row >= 0) {
            m_list->RenameRowKey(row, "");
            m_list->SetRowImage(row, m_fetchFailed);
        }
        m_failures.push_back(FetchFailureText(caption, result));
    } else if (row >= 0) {
        m_list->RenameRowKey(row, workingFile);
        m_list->SetRowImage(row, -1);
        m_list->DeleteThumbnailFile(row);
    }
    ++m_done;
    if (m_progress != nullptr) m_progress->setValue(m_done);
}
