/*
 * Keeps a list of rows and shows it either as a table or as icons, with thumbnails made in the
 * background. Both views share one model and one selection, and the model reads m_rows directly
 * but reports only m_shownRows of them. Painting a thumbnail calls DisplayedPicture, which asks
 * the worker for a missing picture; the result is queued to the interface thread, where
 * OnThumbnail stores it and repaints the rows with that key. Rows and m_thumbnailMap refer to
 * pictures by their index in m_pictures, so code that shortens that vector must reset both. Edits
 * to m_rows are followed by a notice to the model.
 */
#include "ui/resources/CListCtrlEx.h"

#include "platform/TextCodec.h"
#include "platform/file/FilePaths.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QMetaObject>
#include <QStackedLayout>
#include <QTreeView>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {
// Row and column texts are held in code page 1252 and converted only on the way to Qt.
QString QtText(const std::string& text) { return QString::fromStdString(TextCodec::Cp1252ToUtf8(text)); }
}  // namespace

// The rows as the views see them.
class CListCtrlExModel : public QAbstractTableModel {
public:
    explicit CListCtrlExModel(CListCtrlEx& list) : QAbstractTableModel(&list), m_list(list) {}
    // Rows added while automatic counting is off exist in m_rows but stay hidden until m_shownRows
    // catches up.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_list.m_shownRows; }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        // At least one column is reported, since without columns index(row, 0) would be invalid
        // and the icon view would have nothing to show.
        return parent.isValid() ? 0 : std::max(1, m_list.ColumnCount());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // DeleteRow erases from m_rows before the model lowers its count, so a view may briefly
        // ask for a row past the end.
        if (!index.isValid() || index.row() >= static_cast<int>(m_list.m_rows.size())) return {};
        const CListCtrlEx::Row& row = m_list.m_rows[static_cast<std::size_t>(index.row())];
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
            const std::size_t column = static_cast<std::size_t>(index.column());
            // A row may hold fewer texts than there are columns; the rest show as empty.
            return column < row.texts.size() ? QtText(row.texts[column]) : QString();
        }
        if (role == Qt::DecorationRole && index.column() == 0) {
            // In this style a mere repaint can start the making of a thumbnail, through
            // DisplayedPicture.
            if (m_list.m_style == CListCtrlEx::kThumbnails) return m_list.DisplayedPicture(index.row());
            if (row.smallImage >= 0 && static_cast<std::size_t>(row.smallImage) < m_list.m_smallImages.size())
                return m_list.m_smallImages[static_cast<std::size_t>(row.smallImage)];
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        if (section < m_list.ColumnCount())
            return QtText(m_list.m_columns[static_cast<std::size_t>(section)].first);
        return {};
    }
    // A full reset makes the views read everything anew and drops the selection; the Changed
    // methods keep it.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
    // The row must already be in m_rows. The count changes between the begin and end calls because
    // Qt expects the old count before and the new one after.
    void Insert(int row)
    {
        beginInsertRows({}, row, row);
        ++m_list.m_shownRows;
        endInsertRows();
    }
    void Remove(int row)
    {
        beginRemoveRows({}, row, row);
        --m_list.m_shownRows;
        endRemoveRows();
    }
    void Changed(int row)
    {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
    void ChangedAll()
    {
        if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
    void HeaderChanged() { emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1)); }

private:
    CListCtrlEx& m_list;
};

namespace {

// The first character alone decides, so that texts with a unit count as numbers; a leading sign or
// space makes it text.
bool IsNumber(const std::string& t)
{
    return !t.empty() && std::isdigit(static_cast<unsigned char>(t[0])) != 0;
}

long long NumberOf(const std::string& t) { return std::strtoll(t.c_str(), nullptr, 10); }

// Tests the shape only, two digits, slash, two digits, slash, four digits; the ranges of day and
// month are not looked at.
bool IsDate(const std::string& t)
{
    if (t.size() != 10 || t[2] != '/' || t[5] != '/') return false;
    for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u})
        if (std::isdigit(static_cast<unsigned char>(t[i])) == 0) return false;
    return true;
}

int Sign(long long v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

int CollateNoCase(const std::string& a, const std::string& b)
{
    // Plain ASCII texts compare without conversion; others as Qt collates.
    const auto ascii = [](const std::string& t) {
        for (unsigned char c : t)
            if (c >= 0x80) return false;
        return true;
    };
    if (ascii(a) && ascii(b)) {
        const std::size_t n = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i) {
            const int x = std::tolower(static_cast<unsigned char>(a[i]));
            const int y = std::tolower(static_cast<unsigned char>(b[i]));
            if (x != y) return x < y ? -1 : 1;
        }
        // When one text is the start of the other, the shorter comes first: "logo" before "logo2".
        return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
    }
    return Sign(QtText(a).compare(QtText(b), Qt::CaseInsensitive));
}

// Dates (dd/mm/yyyy), then numbers ("12 KB" counts as 12), then text;
// ascending.
int CompareAscending(const std::string& a, const std::string& b)
{
    if (IsDate(a) && IsDate(b)) {
        const auto part = [](const std::string& t, std::size_t at, std::size_t n) {
            return std::atoi(t.substr(at, n).c_str());
        };
        // Year, month and day are compared in that order by their offsets in the text. For
        // "05/03/2021" and "20/02/2021" the years are equal and the months give 3 - 2, so the
        // first is later.
        for (const auto& [at, n] : {std::pair<std::size_t, std::size_t>{6, 4}, {3, 2}, {0, 2}})
            if (const int d = part(a, at, n) - part(b, at, n); d != 0) return Sign(d);
        return 0;
    }
    // Both texts must start with a digit; a number against a word is compared as text.
    if (IsNumber(a) && IsNumber(b)) return Sign(NumberOf(a) - NumberOf(b));
    return CollateNoCase(a, b);
}

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

CListCtrlEx::CListCtrlEx(QWidget* parent) : QWidget(parent)
{
    m_model = new CListCtrlExModel(*this);
    // One selection model serves both views, so the selection survives a change of view style.
    m_selection = new QItemSelectionModel(m_model, this);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_report = new QTreeView(this);
    m_report->setRootIsDecorated(false);
    m_report->setUniformRowHeights(true);
    m_report->setAllColumnsShowFocus(true);
    m_report->setModel(m_model);
    m_report->setSelectionModel(m_selection);
    m_report->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_report->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_report->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_report->header()->setSectionsClickable(true);
    m_report->header()->setSortIndicatorShown(false);
    m_icons = new QListView(this);
    m_icons->setModel(m_model);
    m_icons->setSelectionModel(m_selection);
    m_icons->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_icons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_icons->setUniformItemSizes(true);
    m_stack->addWidget(m_report);
    m_stack->addWidget(m_icons);
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(m_report), static_cast<QAbstractItemView*>(m_icons)}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) { emit rowActivated(i.row()); });
        connect(view, &QWidget::customContextMenuRequested, this, [this] { emit contextMenuRequested(); });
    }
    connect(m_report->header(), &QHeaderView::sectionClicked, this, [this](int column) { OnColumnClick(column); });
    connect(m_selection, &QItemSelectionModel::selectionChanged, this, [this] { emit selectionChanged(); });
    SetViewStyle(kDetails);
    // Pictures are posted to this object's thread; the worker is joined in
    // the destructor before the object goes.
    m_worker = std::make_unique<CThumbnailWorker>([this](const std::string& key, const QImage& picture) {
        // The key and the picture are captured by value, because the worker's references need not
        // outlive this call.
        QMetaObject::invokeMethod(this, [this, key, picture] { OnThumbnail(key, picture); }, Qt::QueuedConnection);
    });
}

CListCtrlEx::~CListCtrlEx()
{
    m_worker->Stop();
}

// Reads pairs of title and width: "Name,120;Size,60" adds a column of 120 pixels and one of 60.
// Empty pairs, such as after a final semicolon, are skipped. A pair without a comma, without a
// number after it or with a negative width gives false.
bool CListCtrlEx::InsertColumns(const std::string& description)
{
    std::size_t at = 0;
    while (at < description.size()) {
        std::size_t end = description.find(';', at);
        if (end == std::string::npos) end = description.size();
        const std::string pair = description.substr(at, end - at);
        at = end + 1;
        if (pair.empty()) continue;
        const std::size_t comma = pair.find(',');
        if (comma == std::string::npos) return false;
        char* rest = nullptr;
        const long width = std::strtol(pair.c_str() + comma + 1, &rest, 10);
        if (rest == pair.c_str() + comma + 1 || width < 0) return false;
        m_columns.emplace_back(pair.substr(0, comma), static_cast<int>(width));
    }
    m_model->Reset();
    m_model->HeaderChanged();
    // Widths are set after the reset, because only then does the header have sections for the new
    // columns.
    for (std::size_t i = 0; i < m_columns.size(); ++i) m_report->setColumnWidth(static_cast<int>(i), m_columns[i].second);
    return true;
}

void CListCtrlEx::InitThumbnails(std::int32_t width, std::int32_t height, const QPixmap& placeholder,
                                 const QPixmap& empty, const QPixmap& noThumbnail)
{
    m_thumbWidth = width;
    m_thumbHeight = height;
    // The three fixed pictures are added once, while the vector is empty, and so take indexes 0, 1
    // and 2. DropThumbnails relies on their place at the front. Later calls change only the size.
    if (m_pictures.empty()) {
        m_placeholder = AddBitmap(placeholder);
        m_empty = AddBitmap(empty);
        m_noThumbnail = AddBitmap(noThumbnail);
    }
    m_icons->setIconSize(QSize(width, height));
    m_worker->Configure(m_resourceFolder, m_thumbnailFolderReady ? m_thumbnailFolder : std::string(), width, height);
}

// The returned index is what rows and the map store, so new pictures are only ever appended.
std::int32_t CListCtrlEx::AddBitmap(const QPixmap& picture)
{
    m_pictures.push_back(picture);
    return static_cast<std::int32_t>(m_pictures.size() - 1);
}

void CListCtrlEx::SetFolders(const std::string& resourceFolder, const std::string& thumbnailFolder)
{
    m_resourceFolder = resourceFolder;
    m_thumbnailFolder = thumbnailFolder;
    m_resourceFolderExists = IsFolder(resourceFolder);
    m_thumbnailFolderReady = IsFolder(thumbnailFolder);
    // When the given thumbnail folder does not exist, one is made inside the resource folder, open
    // to its owner only. If that fails, m_thumbnailFolderReady stays false and no cache path is
    // built.
    if (!m_thumbnailFolderReady && m_resourceFolderExists) {
        const std::string made = resourceFolder + "/" + kThumbnailFolderName;
        if (MakeFolder(made, 0700) == 0) {
            m_thumbnailFolder = made;
            m_thumbnailFolderReady = true;
        }
    }
    m_worker->Configure(m_resourceFolder, m_thumbnailFolderReady ? m_thumbnailFolder : std::string(), m_thumbWidth,
                        m_thumbHeight);
}

void CListCtrlEx::SetAutoItemCount(bool on)
{
    m_autoItemCount = on;
    // Turning the count on shows all rows added meanwhile with a single reset, which is cheaper
    // than one insertion per row.
    if (on && m_shownRows != GetItemCount()) {
        m_shownRows = GetItemCount();
        m_model->Reset();
    }
}

int CListCtrlEx::AddRow(const std::string& text, const std::string& key, std::int32_t smallImage, void* data,
                        std::int32_t image)
{
    Row row;
    row.key = key;
    row.smallImage = smallImage;
    row.data = data;
    row.texts.push_back(text);
    // -1 asks for the picture already known for this key, or else the placeholder, which
    // DisplayedPicture later replaces. Any other index is stored as given.
    if (image == -1) {
        const auto hit = m_thumbnailMap.find(key);
        image = hit != m_thumbnailMap.end() ? hit->second : m_placeholder;
    }
    row.image = image;
    m_rows.push_back(std::move(row));
    const int index = GetItemCount() - 1;
    if (m_autoItemCount) m_model->Insert(index);
    return index;
}

void CListCtrlEx::SetRowText(int row, int column, const std::string& text)
{
    if (row < 0 || row >= GetItemCount() || column < 0) return;
    std::vector<std::string>& texts = m_rows[static_cast<std::size_t>(row)].texts;
    // Gaps are filled with empty texts: writing column 3 of a row with one text leaves columns 1
    // and 2 empty.
    if (texts.size() <= static_cast<std::size_t>(column)) texts.resize(static_cast<std::size_t>(column) + 1);
    texts[static_cast<std::size_t>(column)] = text;
    // Views know only the shown rows, so a hidden row changes without a notice.
    if (row < m_shownRows) m_model->Changed(row);
}

std::string CListCtrlEx::GetRowText(int row, int column) const
{
    if (row < 0 || row >= GetItemCount() || column < 0) return {};
    const std::vector<std::string>& texts = m_rows[static_cast<std::size_t>(row)].texts;
    return static_cast<std::size_t>(column) < texts.size() ? texts[static_cast<std::size_t>(column)] : std::string();
}

void CListCtrlEx::SetRowImage(int row, std::int32_t image)
{
    if (row < 0 || row >= GetItemCount()) return;
    m_rows[static_cast<std::size_t>(row)].image = image;
    if (row < m_shownRows) m_model->Changed(row);
}

std::int32_t CListCtrlEx::GetRowImage(int row) const
{
    return row >= 0 && row < GetItemCount() ? m_rows[static_cast<std::size_t>(row)].image : 0;
}

void CListCtrlEx::SetRowData(int row, void* data)
{
    if (row >= 0 && row < GetItemCount()) m_rows[static_cast<std::size_t>(row)].data = data;
}

void* CListCtrlEx::GetRowData(int row) const
{
    return row >= 0 && row < GetItemCount() ? m_rows[static_cast<std::size_t>(row)].data : nullptr;
}

bool CListCtrlEx::GetRowKey(int row, std::string* key) const
{
    if (row < 0 || row >= GetItemCount() || key == nullptr) return false;
    *key = m_rows[static_cast<std::size_t>(row)].key;
    return true;
}

// An empty result means that there is no usable thumbnail folder or that CachePath refused the
// key.
std::string CListCtrlEx::CacheFileOf(const std::string& key) const
{
    std::string path;
    if (!m_thumbnailFolderReady || !CThumbnailWorker::CachePath(m_thumbnailFolder, key, &path)) return {};
    return path;
}

void CListCtrlEx::RemoveCacheFile(const std::string& key)
{
    // The cache file of the key itself, found by the same rule that made it.
    const std::string path = CacheFileOf(key);
    if (path.empty()) return;
    std::error_code error;
    // The error code form does not throw for a failed removal; the outcome is ignored, as the file
    // may never have been made.
    std::filesystem::remove(path, error);
}

void CListCtrlEx::RenameRowKey(int row, const std::string& key)
{
    if (row < 0 || row >= GetItemCount()) return;
    Row& r = m_rows[static_cast<std::size_t>(row)];
    // An unchanged key returns early and so keeps its picture and cache file.
    if (r.key == key) return;
    m_thumbnailMap.erase(r.key);
    RemoveCacheFile(r.key);
    // A cache file left under the new name belongs to another picture.
    m_thumbnailMap.erase(key);
    RemoveCacheFile(key);
    r.key = key;
    // The placeholder makes DisplayedPicture look the new key up and request its thumbnail at the
    // next paint.
    r.image = m_placeholder;
    if (row < m_shownRows) m_model->Changed(row);
}

// Finds the first row whose whole text in the column matches without regard to case. Hidden rows
// are searched too, and -1 means no match.
int CListCtrlEx::FindRow(const std::string& text, int column) const
{
    if (column < 0) return -1;
    for (int i = 0; i < GetItemCount(); ++i) {
        const std::vector<std::string>& texts = m_rows[static_cast<std::size_t>(i)].texts;
        if (static_cast<std::size_t>(column) >= texts.size()) continue;
        if (CollateNoCase(texts[static_cast<std::size_t>(column)], text) == 0) return i;
    }
    return -1;
}

bool CListCtrlEx::DeleteRow(int row)
{
    if (row < 0 || row >= GetItemCount()) return false;
    // Deselecting comes first, while the index still names this row; after the erase it would name
    // the next one.
    SelectRow(row, false);
    m_rows.erase(m_rows.begin() + row);
    if (row < m_shownRows) m_model->Remove(row);
    return true;
}

void CListCtrlEx::DeleteAllRows()
{
    // The thumbnail map and the pictures stay, so a row added again with the same key gets its
    // picture without the worker.
    m_rows.clear();
    m_shownRows = 0;
    m_model->Reset();
}

// Forgets the picture in the row, the map and the cache file, so that the next paint requests a
// new one. The old pixmap stays in m_pictures until DropThumbnails.
void CListCtrlEx::DeleteThumbnailFile(int row)
{
    if (row < 0 || row >= GetItemCount()) return;
    Row& r = m_rows[static_cast<std::size_t>(row)];
    r.image = m_placeholder;
    m_thumbnailMap.erase(r.key);
    RemoveCacheFile(r.key);
    if (row < m_shownRows) m_model->Changed(row);
}

bool CListCtrlEx::DeleteAllThumbnailFiles()
{
    // Covers only keys that are in the list now; other cache files in the folder stay.
    for (int i = 0; i < GetItemCount(); ++i) DeleteThumbnailFile(i);
    return true;
}

void CListCtrlEx::DropThumbnails()
{
    m_worker->ClearRequests();
    m_thumbnailMap.clear();
    // The fixed pictures stay; made ones go.
    const std::size_t fixed = static_cast<std::size_t>(std::max({m_placeholder, m_empty, m_noThumbnail}) + 1);
    // With fixed pictures at 0, 1 and 2, fixed is 3 and everything from index 3 on goes. That is
    // why the map is emptied above and each row returns to the placeholder below.
    if (m_pictures.size() > fixed) m_pictures.resize(fixed);
    for (Row& r : m_rows) r.image = m_placeholder;
    m_model->ChangedAll();
}

std::vector<int> CListCtrlEx::GetSelectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& i : m_selection->selectedRows(0)) rows.push_back(i.row());
    // Qt promises no order for the selected rows, and callers get them ascending.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CListCtrlEx::SelectRow(int row, bool on)
{
    if (row < 0 || row >= m_shownRows) return;
    m_selection->select(m_model->index(row, 0), (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                                   QItemSelectionModel::Rows);
    // NoUpdate moves the current row without altering the selection just made.
    if (on) m_selection->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::NoUpdate);
}

void CListCtrlEx::DeselectAllRows() { m_selection->clearSelection(); }

void CListCtrlEx::SelectAllRows()
{
    // With no rows the last index would be row -1.
    if (m_shownRows == 0) return;
    m_selection->select(QItemSelection(m_model->index(0, 0), m_model->index(m_shownRows - 1, m_model->columnCount() - 1)),
                        QItemSelectionModel::Select);
}

void CListCtrlEx::EnsureVisible(int row)
{
    if (row >= 0 && row < m_shownRows) ActiveView()->scrollTo(m_model->index(row, 0));
}

// Orders two cells for sorting; a0 and b0 are the first column's texts of the same rows. Column 0
// is compared purely as text, so "10" comes before "9", while other columns know dates and
// numbers. Descending order swaps the arguments.
int CListCtrlEx::CompareTexts(const std::string& a, const std::string& b, int column, bool ascending,
                              const std::string& a0, const std::string& b0)
{
    int result = 0;
    if (column == 0)
        result = ascending ? CollateNoCase(a, b) : CollateNoCase(b, a);
    else
        result = ascending ? CompareAscending(a, b) : CompareAscending(b, a);
    // Ties are settled by the first column, ascending in both directions: two rows of "12 KB"
    // named "a" and "b" stay in that order when sizes descend.
    if (result == 0 && column != 0) result = CompareAscending(a0, b0);
    return result;
}

void CListCtrlEx::SortRows(int column, bool ascending)
{
    std::vector<std::string> selected;
    // The selection is tied to row positions, which sorting changes, so it is remembered by the
    // first column's text and restored afterwards.
    for (int row : GetSelectedRows()) selected.push_back(GetRowText(row, 0).substr(0, 256));
    m_sortColumn = column;
    m_sortAscending = ascending;
    DeselectAllRows();
    const auto text = [column](const Row& r) {
        return static_cast<std::size_t>(column) < r.texts.size() ? r.texts[static_cast<std::size_t>(column)]
                                                                 : std::string();
    };
    const auto first = [](const Row& r) { return r.texts.empty() ? std::string() : r.texts.front(); };
    // With m_keepFirstRow set, row 0 is left out of the sort and stays on top.
    const auto begin = m_rows.begin() + (m_keepFirstRow && !m_rows.empty() ? 1 : 0);
    std::stable_sort(begin, m_rows.end(), [&](const Row& a, const Row& b) {
        return CompareTexts(text(a), text(b), column, ascending, first(a), first(b)) < 0;
    });
    // The number of rows is unchanged, so a data change is enough and no reset is needed.
    m_model->ChangedAll();
    // A name that is not found gives -1, which SelectRow ignores.
    for (const std::string& name : selected) SelectRow(FindRow(name, 0), true);
}

void CListCtrlEx::OnColumnClick(int column)
{
    if (!m_sortOnHeaderClick) return;
    // A new column starts ascending and repeated clicks alternate: ascending, descending,
    // ascending.
    const bool ascending = column != m_sortColumn || !m_sortAscending;
    SortRows(column, ascending);
}

void CListCtrlEx::SetViewStyle(int style)
{
    // The style constants are taken as a continuous range from kList to kThumbnails; values
    // outside it are ignored.
    if (style < kList || style > kThumbnails) return;
    m_style = style;
    if (style == kDetails) {
        m_stack->setCurrentWidget(m_report);
    } else {
        m_icons->setViewMode(style == kThumbnails ? QListView::IconMode : QListView::ListMode);
        m_icons->setFlow(style == kThumbnails ? QListView::LeftToRight : QListView::TopToBottom);
        m_icons->setWrapping(true);
        m_icons->setResizeMode(QListView::Adjust);
        m_icons->setIconSize(style == kThumbnails ? QSize(m_thumbWidth, m_thumbHeight) : QSize(16, 16));
        // An invalid QSize turns the fixed grid off, so list mode lays items out by their own
        // size.
        m_icons->setGridSize(style == kThumbnails ? QSize(115, 114) : QSize());
        m_icons->setMovement(QListView::Static);
        m_stack->setCurrentWidget(m_icons);
    }
    // The decoration depends on m_style, so the views must ask for their data again.
    m_model->ChangedAll();
}

QAbstractItemView* CListCtrlEx::ActiveView() const
{
    return m_style == kDetails ? static_cast<QAbstractItemView*>(m_report) : static_cast<QAbstractItemView*>(m_icons);
}

void CListCtrlEx::SetRedraw(bool on)
{
    // Calls nest: after two calls with false, the first true leaves 1 and painting stays off, and
    // the second brings it back. A surplus true is held at 0.
    m_redrawOff += on ? -1 : 1;
    if (m_redrawOff < 0) m_redrawOff = 0;
    const bool enabled = m_redrawOff == 0;
    m_report->setUpdatesEnabled(enabled);
    m_icons->setUpdatesEnabled(enabled);
}

QPixmap CListCtrlEx::DisplayedPicture(int row) const
{
    if (row < 0 || row >= GetItemCount()) return {};
    // The method is const because painting calls it, but it stores a found index in the row to
    // save the map lookup next time.
    Row& r = const_cast<Row&>(m_rows[static_cast<std::size_t>(row)]);
    const auto picture = [this](std::int32_t index) {
        return index >= 0 && static_cast<std::size_t>(index) < m_pictures.size() ? m_pictures[static_cast<std::size_t>(index)]
                                                                                 : QPixmap();
    };
    // A row with a picture of its own is done; -1 and the placeholder both mean that it is still
    // to be found.
    if (r.image != -1 && r.image != m_placeholder) return picture(r.image);
    if (const auto hit = m_thumbnailMap.find(r.key); hit != m_thumbnailMap.end()) {
        r.image = hit->second;
        return picture(r.image);
    }
    if (m_pictures.empty()) return {};
    // Without a resource folder there is nothing to make thumbnails from, so the worker is not
    // asked.
    if (!m_resourceFolderExists) return picture(m_noThumbnail);
    if (r.key.empty()) return picture(m_empty);
    RequestThumbnail(r.key);
    return picture(m_placeholder);
}

void CListCtrlEx::RequestThumbnail(const std::string& key) const { m_worker->Request(key); }

void CListCtrlEx::OnThumbnail(const std::string& key, const QImage& picture)
{
    // The user-interface thread alone keeps the pictures and the map.
    std::int32_t index = m_noThumbnail;
    if (!picture.isNull()) index = AddBitmap(QPixmap::fromImage(picture));
    // A failed picture is recorded as m_noThumbnail, so the key is found in the map and not
    // requested at each paint.
    m_thumbnailMap[key] = index;
    // Several rows may share a key, so the loop does not stop at the first. Hidden rows find the
    // picture through the map when they are shown.
    for (int i = 0; i < m_shownRows; ++i)
        if (m_rows[static_cast<std::size_t>(i)].key == key) {
            m_rows[static_cast<std::size_t>(i)].image = index;
            m_model->Changed(i);
        }
    // The observer runs last, when the map and the rows already hold the new picture.
    if (m_thumbnailObserver) m_thumbnailObserver(key);
}

void CListCtrlEx::RefreshRows() { m_model->ChangedAll(); }
