// Where the system graphics live under the support-files folder.
#pragma once

namespace SystemGraphicsPath {
constexpr const char* kDrawDefinitions = "__system/graphics/draw.xma";
constexpr const char* kBorders = "__system/graphics/borders/";
constexpr const char* kCursors = "__system/graphics/cursors/";
constexpr const char* kSliders = "__system/graphics/sliders/";
}  // namespace SystemGraphicsPath
