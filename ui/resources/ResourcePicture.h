// Pictures of image files for the resource windows, read through the
// imaging layer (the format found from the content).
#pragma once

#include <QImage>

#include <string>

class CImageBitmap;

namespace ResourcePicture {

// A null image when the file cannot be read.
QImage Load(const std::string& path);
QImage FromBitmap(const CImageBitmap& bitmap);

}  // namespace ResourcePicture
