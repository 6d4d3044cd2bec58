// What a grid offers when one of its rows is dragged. The "PLCPropertyItem"
// format carries a token, not the row's address: a table of this process
// maps the token to the row while the row exists, so a drop can only reach
// a row that is still alive, and data of that format made by anything else
// names no row. "PLCDragImage" carries a non-zero marker when the source
// shows the drag image (the image itself is the process's one drag image).
//
// Both formats count only in data of this class from a drag of this
// process; the grids ignore them anywhere else.
#pragma once

#include <QByteArray>
#include <QMimeData>
#include <QPixmap>
#include <QPoint>

#include <cstdint>

class CPropertyItemBase;

class CPLCDragData : public QMimeData {
    Q_OBJECT
public:
    static constexpr const char* kItemFormat = "PLCPropertyItem";
    static constexpr const char* kImageFormat = "PLCDragImage";

    CPLCDragData() = default;

    // The four bytes that name the row in this process.
    static QByteArray TokenFor(CPropertyItemBase* item);
    // The row the bytes name while it exists; none for unknown tokens,
    // rows that are gone and data of another size.
    static CPropertyItemBase* ItemOf(const QByteArray& token);
    // A row that goes leaves the table.
    static void Forget(CPropertyItemBase* item);

    // Whether the data comes from a drag of this process and was made by a
    // grid: the only data whose row formats are read.
    static bool IsOwnData(const QMimeData* data, const QObject* dragSource);

    // The process's one drag image, shown by the grids a drag is over,
    // drawn with its top-left corner at the cursor less the hot spot.
    static void BeginDragImage(const QPixmap& image, const QPoint& hotSpot);
    static void EndDragImage();
    static bool HasDragImage();
    static const QPixmap& DragImage();
    static QPoint DragImageHotSpot();
};
