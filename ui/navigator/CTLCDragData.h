// The data a thumbnail list offers when its thumbnails are dragged. The
// "TLCItem" format names the dragged thumbnails by their display indexes
// under a token of the drag, never by address: the source list answers the
// indexes only while that drag runs and its content has not changed, so a
// drop can reach no thumbnail that is gone. "TLCDragImage" carries a
// non-zero marker when the source shows a drag image. Both formats count
// only in a drag of this process (the drop's source is known); the lists
// ignore them anywhere else.
//
// "TLCItem": the token, the count, then one index per thumbnail, each
// 32-bit little-endian.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

class QMimeData;
class QObject;

class CTLCDragData {
public:
    static constexpr const char* kItemFormat = "TLCItem";
    static constexpr const char* kImageFormat = "TLCDragImage";
    // The most thumbnails one block names; a larger count is refused.
    static constexpr std::uint32_t kMaxItems = 1u << 20;

    // A token no earlier drag of this process used (never 0).
    static std::uint32_t NewToken();

    static QByteArray PackItems(std::uint32_t token, const std::vector<int>& indexes);
    // False, and nothing stored, for a block of the wrong size, a count
    // above kMaxItems or a negative index.
    static bool UnpackItems(const QByteArray& block, std::uint32_t* token, std::vector<int>* indexes);

    static QByteArray PackImageMarker(std::uint32_t marker);
    // The marker; 0 for a block that is not 4 bytes long.
    static std::uint32_t UnpackImageMarker(const QByteArray& block);

    // Whether the data comes from a drag of this process: the only data
    // whose formats are read.
    static bool IsOwnData(const QMimeData* data, const QObject* dragSource);
};
