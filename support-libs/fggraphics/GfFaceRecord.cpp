#include "support-libs/fggraphics/GfFaceRecord.h"

GfFaceRecord::GfFaceRecord(std::string faceName, std::string facePath, long index)
    : name(std::move(faceName)), path(std::move(facePath)), faceIndex(index)
{
}

GfFaceRecord::~GfFaceRecord()
{
    sizeMetrics.clear();
    glyphs.clear();
    if (face) FT_Done_Face(face);
}
