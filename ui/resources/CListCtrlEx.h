// The owner-data list of the resource pages: the rows live in the control,
// the views ask the control's model for texts and pictures as they draw. It
// shows the rows as a list (0), a report with sortable columns (1) or as
// thumbnails (2). Thumbnails of the rows' image files are made by the
// control's worker and handed to the user-interface thread, which alone
// keeps them (the thumbnail map); they are cached as PNG files in the
// thumbnail folder, where renaming or deleting a row removes its file.
#pragma once

#include "ui/resources/CThumbnailWorker.h"

#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAbstractItemView;
class QItemSelectionModel;
class QListView;
class QStackedLayout;
class QTreeView;
class CListCtrlExModel;

class CListCtrlEx : public QWidget {
    Q_OBJECT
public:
    static constexpr int kList = 0;
    static constexpr int kDetails = 1;
    static constexpr int kThumbnails = 2;
    static constexpr const char* kThumbnailFolderName = "_THUMB";

    struct Row {
        std::string key;          // the resource's file name; the thumbnail key
        std::int32_t image = -1;  // the picture in icon view
        std::int32_t smallImage = -1;
        std::vector<std::string> texts;
        void* data = nullptr;
    };

    explicit CListCtrlEx(QWidget* parent = nullptr);
    ~CListCtrlEx() override;

    // "Name,300;Size,60;Dimensions,75": a column per pair; false on a bad pair.
    bool InsertColumns(const std::string& description);
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    const std::vector<std::pair<std::string, int>>& Columns() const { return m_columns; }
    // The thumbnail size and the three fixed pictures (the first time only).
    void InitThumbnails(std::int32_t width, std::int32_t height, const QPixmap& placeholder, const QPixmap& empty,
                        const QPixmap& noThumbnail);
    // A picture added to the thumbnail list: its index.
    std::int32_t AddBitmap(const QPixmap& picture);
    // The small icons of the list and report views.
    void SetSmallImages(const std::vector<QPixmap>& icons) { m_smallImages = icons; }
    // The folders; a missing thumbnail folder is made as "_THUMB" inside
    // an existing resource folder.
    void SetFolders(const std::string& resourceFolder, const std::string& thumbnailFolder);
    bool ResourceFolderExists() const { return m_resourceFolderExists; }
    bool ThumbnailFolderReady() const { return m_thumbnailFolderReady; }

    void SetAutoItemCount(bool on);
    void SetSortAscending(bool on) { m_sortAscending = on; }
    void SetSortColumn(int column) { m_sortColumn = column; }
    int GetSortColumn() const { return m_sortColumn; }
    bool IsSortAscending() const { return m_sortAscending; }
    void SetSortOnHeaderClick(bool on) { m_sortOnHeaderClick = on; }
    void SetKeepFirstRow(bool on) { m_keepFirstRow = on; }

    // Rows.
    int AddRow(const std::string& text, const std::string& key, std::int32_t smallImage, void* data,
               std::int32_t image = -1);
    int GetItemCount() const { return static_cast<int>(m_rows.size()); }
    void SetRowText(int row, int column, const std::string& text);
    std::string GetRowText(int row, int column) const;
    void SetRowImage(int row, std::int32_t image);
    std::int32_t GetRowImage(int row) const;
    void SetRowData(int row, void* data);
    void* GetRowData(int row) const;
    bool GetRowKey(int row, std::string* key) const;
    // A new key: the old key's picture and cache file go.
    void RenameRowKey(int row, const std::string& key);
    // The first row whose column text equals the text, case ignored; -1.
    int FindRow(const std::string& text, int column) const;
    bool DeleteRow(int row);
    void DeleteAllRows();
    // The row's picture becomes the placeholder, its cache file goes.
    void DeleteThumbnailFile(int row);
    bool DeleteAllThumbnailFiles();
    // Forgets every picture made so far (the cache files stay).
    void DropThumbnails();

    // Selection.
    std::vector<int> GetSelectedRows() const;
    int GetSelectedCount() const { return static_cast<int>(GetSelectedRows().size()); }
    void SelectRow(int row, bool on);
    void DeselectAllRows();
    void SelectAllRows();
    void EnsureVisible(int row);

    // Sorts stably by the column, keeping the selected rows selected.
    void SortRows(int column, bool ascending);
    // A header click: ascending unless it repeats an ascending sort of the
    // same column.
    void OnColumnClick(int column);
    // The order of two rows' texts in a column: negative when a goes first.
    static int CompareTexts(const std::string& a, const std::string& b, int column, bool ascending,
                            const std::string& a0, const std::string& b0);

    // Views: 0 list, 1 report, 2 icons.
    void SetViewStyle(int style);
    int ViewStyle() const { return m_style; }
    QAbstractItemView* ActiveView() const;
    QTreeView* ReportView() const { return m_report; }
    QListView* IconView() const { return m_icons; }
    // Nested: the views repaint once the last SetRedraw(true) came.
    void SetRedraw(bool on);

    // The picture shown for a row in icon view (asks for it when missing).
    QPixmap DisplayedPicture(int row) const;
    std::int32_t PlaceholderImage() const { return m_placeholder; }
    std::int32_t EmptyImage() const { return m_empty; }
    std::int32_t NoThumbnailImage() const { return m_noThumbnail; }
    bool HasThumbnail(const std::string& key) const { return m_thumbnailMap.count(key) != 0; }
    std::string CacheFileOf(const std::string& key) const;
    CThumbnailWorker& Worker() { return *m_worker; }
    // Told on the user-interface thread whenever a thumbnail arrived.
    void SetThumbnailObserver(std::function<void(const std::string& key)> observer)
    {
        m_thumbnailObserver = std::move(observer);
    }

signals:
    void rowActivated(int row);
    void selectionChanged();
    void contextMenuRequested();

private:
    friend class CListCtrlExModel;
    void OnThumbnail(const std::string& key, const QImage& picture);
    void RequestThumbnail(const std::string& key) const;
    void RefreshRows();
    void RemoveCacheFile(const std::string& key);

    std::vector<Row> m_rows;
    std::vector<std::pair<std::string, int>> m_columns;
    int m_shownRows = 0;
    int m_sortColumn = -1;
    bool m_sortAscending = true;
    bool m_sortOnHeaderClick = true;
    bool m_keepFirstRow = false;
    bool m_autoItemCount = true;
    std::string m_resourceFolder;
    std::string m_thumbnailFolder;
    bool m_resourceFolderExists = false;
    bool m_thumbnailFolderReady = false;
    std::int32_t m_thumbWidth = 100;
    std::int32_t m_thumbHeight = 100;
    std::vector<QPixmap> m_pictures;
    std::vector<QPixmap> m_smallImages;
    std::int32_t m_placeholder = -1, m_empty = -1, m_noThumbnail = -1;
    std::map<std::string, std::int32_t> m_thumbnailMap;
    std::function<void(const std::string&)> m_thumbnailObserver;
    int m_style = kDetails;
    int m_redrawOff = 0;
    CListCtrlExModel* m_model = nullptr;          // a child object
    QItemSelectionModel* m_selection = nullptr;  // a child object
    QStackedLayout* m_stack = nullptr;
    QTreeView* m_report = nullptr;
    QListView* m_icons = nullptr;
    // Last: stopped and joined before anything it posts to goes.
    std::unique_ptr<CThumbnailWorker> m_worker;
};
