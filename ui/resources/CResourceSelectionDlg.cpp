/*
 * Lets the user pick images, sounds or data sources of a panel and hands the choice back as names
 * and numbers. A caller sets the kind and any preselection first, then calls exec, where
 * Initialise reads the stored view and sort settings, builds one list or a pair of tabs, fills
 * them and selects the first preselected name. On OK, accept replaces the preselection with the
 * chosen rows. A null row tag marks the "(None)" row and a leading \x04 marks a name from the
 * dynamic image list; selecting and accepting rely on both.
 */
#include "ui/resources/CResourceSelectionDlg.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7DynamicImage.h"
#include "model/resources/CQ7Image.h"
#include "model/resources/CQ7Sound.h"
#include "model/resources/CQ8DynDataMapping.h"
#include "model/resources/CQ8DynamicData.h"
#include "model/resources/CQ8DynamicDataList.h"
#include "model/resources/Q7ResourceCommands.h"
#include "model/resources/QXDMUtil.h"
#include "platform/imaging/CImagingLibrary.h"
#include "platform/settings/CSettingsKey.h"
#include "ui/common/CContextHelp.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/resources/CImportDlg.h"
#include "ui/resources/CListCtrlEx.h"
#include "ui/resources/CResPropertyPage.h"
#include "ui/resources/ImageColumnTexts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <cstdio>
#include <sys/stat.h>

namespace {

// One value for the whole process, so a later dialog can open on the tab used last. It is not
// written to the settings.
int& LastTabChosen()
{
    static int tab = 0;
    return tab;
}

constexpr std::int32_t kPicture = 80;

QPixmap Picture(const char* text, QColor colour = Qt::darkGray)
{
    QPixmap picture(kPicture, kPicture);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(colour);
    // drawRect with a one-pixel pen covers one pixel more than its width and height, so 79 is
    // passed for a picture of 80 to keep the right and bottom edges visible.
    painter.drawRect(0, 0, picture.width() - 1, picture.height() - 1);
    painter.drawText(picture.rect(), Qt::AlignCenter | Qt::TextWordWrap, QString::fromLatin1(text));
    return picture;
}

// The pointer is a tag that is never dereferenced here: null means the "(None)" row, anything else
// a real resource.
void* Data(std::intptr_t value) { return reinterpret_cast<void*>(value); }

std::string Kilobytes(std::int64_t bytes)
{
    char text[32];
    // Whole kilobytes, rounded down: 1023 bytes show as "0 KB" and 2048 as "2 KB".
    std::snprintf(text, sizeof text, "%d KB", static_cast<int>(bytes / 1024));
    return text;
}

}  // namespace

int CResourceSelectionDlg::LastTab() { return LastTabChosen(); }

CResourceSelectionDlg::CResourceSelectionDlg(const CResourceServices& services, std::int32_t panelId, QWidget* parent)
    : QDialog(parent), m_services(services), m_panelId(panelId)
{
    setObjectName(QStringLiteral("ResourceSelectionDlg"));
    setWindowTitle(QString::fromLatin1(kCaption));
    new CContextHelp(this, kHelpId);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("&View as:"), this));
    m_viewAs = new QComboBox(this);
    m_viewAs->setObjectName(QStringLiteral("Combo1205"));
    m_viewAs->addItems({QStringLiteral("List"), QStringLiteral("Details"), QStringLiteral("Thumbnails")});
    top->addWidget(m_viewAs);
    top->addStretch(1);
    m_import = new QPushButton(QStringLiteral("&Import"), this);
    m_import->setAutoDefault(false);
    top->addWidget(m_import);
    layout->addLayout(top);
    m_placeholder = new QWidget(this);
    auto* place = new QVBoxLayout(m_placeholder);
    place->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_placeholder, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CResourceSelectionDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(m_import, &QPushButton::clicked, this, [this] { Import(); });
    resize(720, 480);
}

CResourceSelectionDlg::~CResourceSelectionDlg()
{
    // Without lists the dialog was never initialised, so there is no sort order to store.
    if (m_resources == nullptr || m_services.preferences == nullptr) return;
    CSettingsKey key;
    if (key.Create(SettingsHive::CurrentUser, CPreferences::kKey, &m_services.preferences->Settings()) != S_OK) return;
    const std::uint32_t column = static_cast<std::uint32_t>(std::max(0, m_resources->GetSortColumn()));
    // The column sits in the low 16 bits and the direction in bit 16: column 2 ascending is stored
    // as 0x10002. Initialise unpacks the same layout, so both must change together.
    key.SetDword(ValueName(kSortValue), (column & 0xFFFF) | ((m_resources->IsSortAscending() ? 1u : 0u) << 16));
}

std::string CResourceSelectionDlg::ValueName(const char* format) const
{
    // The format must take exactly one int, the resource kind, which gives each kind its own
    // stored view style and sort order.
    char name[64];
    std::snprintf(name, sizeof name, format, m_kind);
    return name;
}

// Call this before exec, since Initialise builds the lists from these values. The view style set
// here is a default that a valid stored one replaces.
void CResourceSelectionDlg::SetResourceType(int kind, bool dynamicImages)
{
    m_kind = kind;
    m_dynamicTab = dynamicImages;
    if (kind == kImages) m_viewStyle = 2;
    if (kind == kSounds || kind == kDataSources) m_viewStyle = 1;
}

void CResourceSelectionDlg::AddSelectedName(const std::string& name, int number)
{
    // Names and numbers are parallel and must grow and shrink together, because the getters check
    // one count for both.
    m_names.push_back(name);
    m_numbers.push_back(number);
}

std::string CResourceSelectionDlg::GetSelectedName(int index) const
{
    // An empty answer is ambiguous: it stands for an index out of range and also for the "(None)"
    // row. GetSelectedNumber tells them apart, as accept stores 0 for that row and a bad index
    // gives -1.
    return index >= 0 && index < GetSelectedCount() ? m_names[index] : std::string();
}

int CResourceSelectionDlg::GetSelectedNumber(int index) const
{
    return index >= 0 && index < GetSelectedCount() ? m_numbers[index] : -1;
}

void CResourceSelectionDlg::SetMultiSelect(bool on)
{
    const bool changed = on != m_multiSelect;
    m_multiSelect = on;
    // Before the lists exist only the flag is kept; Initialise applies it once they are built.
    if (changed && m_resources != nullptr) ApplyMultiSelect();
}

void CResourceSelectionDlg::ApplyMultiSelect()
{
    const auto mode = m_multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    for (CListCtrlEx* list : {m_resources, m_dynamicImages}) {
        if (list == nullptr) continue;
        // Both views of a list get the mode, so that switching the view style does not change how
        // many rows can be selected.
        list->ReportView()->setSelectionMode(mode);
        list->IconView()->setSelectionMode(mode);
    }
}

int CResourceSelectionDlg::exec()
{
    // A failed Initialise gives -1 without showing the dialog, distinct from the accepted (1) and
    // rejected (0) results of QDialog.
    if (Initialise() < 0) return -1;
    return QDialog::exec();
}

HRESULT CResourceSelectionDlg::Initialise()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (CPreferences* p = m_services.preferences) {
        CSettingsKey key;
        if (key.Open(SettingsHive::CurrentUser, CPreferences::kKey, &p->Settings()) == S_OK) {
            std::uint32_t value = 0;
            // Values above 2 are ignored, because the number is used as an index into the three
            // entries of the combo box.
            if (key.QueryDword(ValueName(kStyleValue), &value) == S_OK && value <= 2) m_viewStyle = static_cast<int>(value);
            if (key.QueryDword(ValueName(kSortValue), &value) == S_OK) {
                m_sortColumn = static_cast<int>(value & 0xFFFF);
                m_sortAscending = (value >> 16) != 0;
            }
        }
    }
    m_folder = m_services.PanelText(m_panelId, kPropMapResourceLocation);
    // Set before currentIndexChanged is connected, so the style is not applied to lists that do
    // not exist yet. ApplyViewStyle is called directly further down.
    m_viewAs->setCurrentIndex(m_viewStyle);
    const QPixmap imageIcon = style()->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16);
    const QPixmap dynamicIcon = style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(16, 16);
    const QPixmap soundIcon = style()->standardIcon(QStyle::SP_MediaVolume).pixmap(16, 16);
    const QPixmap sourceIcon = style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(16, 16);
    // The position in this vector is the small image number Fill passes to AddRow: 0 for images, 1
    // for dynamic images, 3 for sounds and 6 for data sources. Reordering it would give rows the
    // wrong icon.
    const std::vector<QPixmap> icons = {imageIcon, dynamicIcon, imageIcon, soundIcon, imageIcon, imageIcon, sourceIcon};
    const auto makeList = [&](QWidget* parent, const char* name) {
        auto* list = new CListCtrlEx(parent);
        list->setObjectName(QString::fromLatin1(name));
        list->SetFolders(m_folder, m_folder.empty() ? std::string() : m_folder + "/" + CListCtrlEx::kThumbnailFolderName);
        list->SetSmallImages(icons);
        return list;
    };
    auto* place = static_cast<QVBoxLayout*>(m_placeholder->layout());
    // Only images with the dynamic tab requested get two lists. In every other case m_tabs and
    // m_dynamicImages stay null, which is why later code tests them.
    if (m_kind != kImages || !m_dynamicTab) {
        m_resources = makeList(m_placeholder, "ResourceList");
        place->addWidget(m_resources);
    } else {
        m_tabs = new QTabWidget(m_placeholder);
        m_resources = makeList(m_tabs, "ResourceList");
        m_dynamicImages = makeList(m_tabs, "DynamicImageList");
        m_tabs->addTab(m_resources, QIcon(imageIcon), QStringLiteral("Images"));
        m_tabs->addTab(m_dynamicImages, QIcon(dynamicIcon), QStringLiteral("Dynamic Images"));
        place->addWidget(m_tabs);
        // Connected after the tabs are added: adding the first one already emits currentChanged
        // with 0, which would overwrite the remembered tab before it is read below.
        connect(m_tabs, &QTabWidget::currentChanged, this, [this](int tab) { ApplyTab(tab); });
    }
    if (m_kind == kImages) {
        m_resources->InitThumbnails(kPicture, kPicture, Picture("Loading..."), Picture(""),
                                    Picture("Corrupt Image", Qt::red));
        // The column order is a contract with Fill, which writes its texts by column index.
        m_resources->InsertColumns("Name,300;Size,60;Dimensions,75");
    } else if (m_kind == kSounds) {
        m_resources->InitThumbnails(kPicture, kPicture, Picture("Loading..."), Picture(""), Picture(""));
        // One bitmap serves every sound row. It has to exist before Fill runs, which passes its
        // index to AddRow.
        m_soundPicture = m_resources->AddBitmap(Picture("Sound"));
        m_resources->InsertColumns("Name,400;Size,60");
    } else {
        m_resources->InitThumbnails(kPicture, kPicture, Picture("Loading..."), Picture("Web data"), Picture("Web data"));
        m_resources->InsertColumns("Name,150;URL,290;Format,120;Refresh,54;Mapping,60");
        m_import->setEnabled(false);
    }
    if (m_dynamicImages != nullptr) {
        m_dynamicImages->InitThumbnails(kPicture, kPicture, Picture("Loading..."), Picture("Web resource"), Picture(""));
        m_dynamicImages->InsertColumns("Name,150;URL,350;Refresh,54");
    }
    // A failure is only returned after the override cursor is restored; leaving here would keep
    // the wait cursor on the application.
    const HRESULT filled = Fill();

    // The preselection's first name decides the tab and the entry.
    const std::string first = m_names.empty() ? std::string() : m_names.front();
    if (!m_names.empty()) {
        // A name such as "\x04logo" opens the dynamic tab and selects "logo" there. An empty name
        // means "(None)", which both lists can hold, so the tab used last decides.
        const bool dynamic = m_tabs != nullptr && ((first.empty() && LastTabChosen() == 1) ||
                                                   (!first.empty() && first.front() == '\x04'));
        if (dynamic) {
            m_tabs->setCurrentIndex(1);
            Select(m_dynamicImages, first.empty() ? first : first.substr(1));
        } else {
            Select(m_resources, first);
        }
    } else if (m_tabs != nullptr) {
        m_tabs->setCurrentIndex(LastTabChosen());
    }
    for (CListCtrlEx* list : {m_resources, m_dynamicImages}) {
        if (list == nullptr) continue;
        list->SetSortOnHeaderClick(true);
        list->SortRows(m_sortColumn, m_sortAscending);
        // From here on every sort leaves "(None)" first.
        list->SetKeepFirstRow(m_allowNone);
        connect(list, &CListCtrlEx::rowActivated, this, [this] {
            if (VisibleList() != nullptr && VisibleList()->GetSelectedCount() > 0) accept();
        });
    }
    QApplication::restoreOverrideCursor();
    if (filled < 0) return filled;
    // Called directly because setCurrentIndex emits nothing when the index stays the same, and the
    // Import button still needs its state. A dialog without tabs passes 0.
    ApplyTab(m_tabs != nullptr ? m_tabs->currentIndex() : 0);
    ApplyViewStyle(m_viewStyle);
    connect(m_viewAs, &QComboBox::currentIndexChanged, this, [this](int style) { ApplyViewStyle(style); });
    ApplyMultiSelect();
    // Scrolling comes last, after the view style has been applied and the rows are laid out in the
    // view the user will see.
    for (CListCtrlEx* list : {m_resources, m_dynamicImages})
        if (list != nullptr && !list->GetSelectedRows().empty()) list->EnsureVisible(list->GetSelectedRows().front());
    return S_OK;
}

HRESULT CResourceSelectionDlg::Fill()
{
    m_resources->DeleteAllRows();
    if (m_dynamicImages != nullptr) m_dynamicImages->DeleteAllRows();
    CQ7DocManager* dm = m_services.docManager;
    // Without a resource folder or document manager the lists stay empty, even without a "(None)"
    // row, and this counts as success.
    if (m_folder.empty() || dm == nullptr) return S_OK;
    const std::int32_t smallImage = m_kind == kImages ? 0 : m_kind == kSounds ? 3 : 6;
    if (m_allowNone)
        m_resources->AddRow(kNone, "", smallImage, Data(0), m_kind == kSounds ? m_soundPicture : -1);
    HRESULT result = S_OK;
    if (m_kind == kImages) {
        std::vector<CQ7Image> images;
        result = dm->GetImageList(m_panelId, &images, VARIANT_FALSE);
        std::vector<std::string> names, sizes, dimensions;
        for (const CQ7Image& image : images) names.push_back(image.FileName());
        ReadImageColumnTexts(m_folder, names, &sizes, &dimensions);
        m_resources->SetAutoItemCount(false);
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Tags start at 1, since a tag of 0 would turn the first image into a "(None)" row for
            // Select and accept.
            const int row = m_resources->AddRow(names[i], names[i], 0, Data(static_cast<std::intptr_t>(i + 1)));
            m_resources->SetRowText(row, 1, sizes[i]);
            m_resources->SetRowText(row, 2, dimensions[i]);
        }
        m_resources->SetAutoItemCount(true);
    } else if (m_kind == kSounds) {
        std::vector<CQ7Sound> sounds;
        result = dm->GetSoundList(m_panelId, &sounds);
        std::intptr_t position = 0;
        for (const CQ7Sound& sound : sounds) {
            const int row = m_resources->AddRow(sound.FileName(), sound.FileName(), 3, Data(++position), m_soundPicture);
            std::string path;
            struct stat info {};
            // A sound whose path cannot be built or whose file cannot be read by stat keeps its
            // row; just the size stays blank.
            if (ResourcePathIn(m_folder, sound.FileName(), &path) && ::stat(path.c_str(), &info) == 0)
                m_resources->SetRowText(row, 1, Kilobytes(info.st_size));
        }
    } else {
        CQ8DynamicDataList sources;
        result = dm->GetDynamicDataList(m_panelId, &sources);
        for (std::size_t i = 0; i < sources.Count(); ++i) {
            const CQ8DynamicData& source = *sources.At(i);
            // All data sources share the tag 1, as it only has to differ from null.
            const int row = m_resources->AddRow(source.ResourceName(), source.WorkingFile(), 6, Data(1));
            m_resources->SetRowText(row, 1, source.GetUrl(false));
            std::string format;
            CQ8DynamicData::DynamicDataFormatName(source.Format(), &format);
            m_resources->SetRowText(row, 2, format);
            m_resources->SetRowText(row, 3, std::to_string(source.Refresh()));
            m_resources->SetRowText(row, 4, source.CountMappingsOfType(CQ8DynDataMapping::kTypeListView) > 0 ? "Yes" : "No");
        }
    }
    if (m_dynamicImages != nullptr) {
        if (m_allowNone) m_dynamicImages->AddRow(kNone, "", 0, Data(0), m_dynamicImages->EmptyImage());
        std::vector<CQ7DynamicImage> images;
        result = dm->GetDynamicImageList(m_panelId, &images);
        for (const CQ7DynamicImage& image : images) {
            const int row = m_dynamicImages->AddRow(image.ResourceName(), image.WorkingFile(), 1, Data(1));
            m_dynamicImages->SetRowText(row, 1, image.GetUrl(false));
            m_dynamicImages->SetRowText(row, 2, std::to_string(image.Refresh()));
        }
    }
    return result;
}

void CResourceSelectionDlg::Select(CListCtrlEx* list, const std::string& name)
{
    int row = -1;
    // A row with a null tag matches only the empty name, so its visible text is never compared;
    // other rows match by resource name. The first match wins.
    for (int i = 0; i < list->GetItemCount() && row < 0; ++i)
        if (list->GetRowData(i) != nullptr ? ResourceNamesEqual(list->GetRowText(i, 0), name) : name.empty()) row = i;
    // An unknown name falls back to the first row. The count check below covers a list with no
    // rows at all.
    if (row < 0) row = 0;
    list->DeselectAllRows();
    if (row < list->GetItemCount()) {
        list->SelectRow(row, true);
        list->EnsureVisible(row);
    }
    list->setFocus();
}

CListCtrlEx* CResourceSelectionDlg::VisibleList() const
{
    return m_tabs != nullptr && m_tabs->currentIndex() == 1 ? m_dynamicImages : m_resources;
}

void CResourceSelectionDlg::ApplyTab(int tab)
{
    LastTabChosen() = tab;
    // Import adds to the first list only, so the button is off on the dynamic tab, for data
    // sources and while edits are locked.
    m_import->setEnabled(tab == 0 && m_kind != kDataSources && !m_services.EditsLocked(m_panelId));
}

void CResourceSelectionDlg::ApplyViewStyle(int style)
{
    // Also drops the -1 a combo box reports when it has no current entry.
    if (style < 0 || style > 2) return;
    m_viewStyle = style;
    for (CListCtrlEx* list : {m_resources, m_dynamicImages}) {
        if (list == nullptr) continue;
        list->SetViewStyle(style);
        if (style == CListCtrlEx::kList) list->ReportView()->setColumnWidth(0, 150);
    }
    if (CPreferences* p = m_services.preferences) {
        CSettingsKey key;
        // The style is stored at each change, whereas the sort order is stored by the destructor.
        if (key.Create(SettingsHive::CurrentUser, CPreferences::kKey, &p->Settings()) == S_OK)
            key.SetDword(ValueName(kStyleValue), static_cast<std::uint32_t>(style));
    }
}

void CResourceSelectionDlg::accept()
{
    // The preselection is dropped before the rows are looked at, so accepting with nothing
    // selected ends as a cancel with no names left.
    m_names.clear();
    m_numbers.clear();
    CListCtrlEx* list = VisibleList();
    const std::vector<int> rows = list->GetSelectedRows();
    if (rows.empty()) {
        QDialog::reject();
        return;
    }
    const bool dynamic = list == m_dynamicImages;
    for (int row : rows) {
        std::string name;
        // The "(None)" row gives an empty name without the \x04, whichever list it is in. The
        // prefix on other dynamic names lets them be passed back later as a preselection.
        if (list->GetRowData(row) != nullptr) name = (dynamic ? std::string(1, '\x04') : std::string()) + list->GetRowText(row, 0);
        m_names.push_back(name);
        // Numbers count from 1, with 0 kept for "(None)": row 3 gives 3 when that row is present
        // and 4 when it is not.
        m_numbers.push_back(row + 1 - (m_allowNone ? 1 : 0));
    }
    QDialog::accept();
}

void CResourceSelectionDlg::Import()
{
    if (m_services.EditsLocked(m_panelId) || m_kind == kDataSources) return;
    const std::unique_ptr<CQ8Command> command =
        CResPropertyPage::RunImport(m_services, this, m_panelId, m_kind == kImages ? 0 : 1);
    if (!command) return;
    // Stays set even if the user then cancels the dialog, since the import has already run.
    m_imported = true;
    // The first name the import made is selected once the list is filled again.
    std::string first;
    // Looks at one step of the command and keeps the first name whose status is not negative.
    // Statuses and names are matched by index, and the loop stops at the shorter of the two.
    const auto note = [&](const CQ8Command& step) {
        if (!first.empty() || step.Action() != CA_Create) return;
        VARIANT statuses, list;
        step.GetResultValue(&statuses);
        step.GetValueList(&list);
        std::vector<std::string> names;
        if (!statuses.IsArray() || statuses.parray() == nullptr || !GetBstrArray(&list, &names)) return;
        for (std::size_t i = 0; i < statuses.parray()->ElementCount() && i < names.size() && first.empty(); ++i)
            if (statuses.parray()->At(i).lVal() >= 0)
                first = CResPropertyPage::ImportedResourceName(names[i], m_kind == kSounds);
    };
    // The command may be the create step itself or hold it as a sub-command, so both are searched;
    // once a name is found, later calls return at once.
    note(*command);
    command->ForEachSubCommand(note);
    m_resources->setFocus();
    (void)Fill();
    m_resources->SetSortOnHeaderClick(true);
    m_resources->SortRows(m_sortColumn, m_sortAscending);
    // Fill removed all rows and the selection with them, so this comes after the refill and the
    // sort. If no name was found, the empty one selects "(None)" or else the first row.
    Select(m_resources, first);
}
