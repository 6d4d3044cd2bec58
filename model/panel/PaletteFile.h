// Palette files of other programs: the RIFF palette (written and read) and
// the text palette (read only). Files come from outside the program: the
// reader takes at most kMaxFileSize bytes, never reads past the data and
// refuses anything that is not one of the two forms.
#pragma once

#include "platform/ResultCodes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace PaletteFile {

// A RIFF palette is 1048 bytes and a text palette of 256 entries a few
// kilobytes; anything larger is not a palette file.
constexpr std::size_t kMaxFileSize = 64u * 1024u;
constexpr std::size_t kRiffFileSize = 1048;
constexpr std::size_t kMaxTextLine = 256;
constexpr std::int32_t kMaxEntries = 256;

constexpr HRESULT kFileNotFound = MakeHResult(0xF0000807u);
constexpr HRESULT kInvalidFile = MakeHResult(0xF0000800u);
constexpr HRESULT kDiskFull = MakeHResult(0xF0000818u);

// The result of a file failure cause (CFileException::Cause).
HRESULT ResultOfCause(int cause);

// The RIFF palette of up to 256 colours (alpha in the top byte; missing
// entries are written as 0): 1048 bytes.
std::string MakeRiffPalette(const std::vector<std::uint32_t>& colors);

// The colours of a palette file's bytes, in index order (at most 256).
// 0, or kInvalidFile for bytes that are neither form.
HRESULT ParsePalette(const std::string& bytes, std::vector<std::uint32_t>* colors);

// Reads the file whole (at most kMaxFileSize bytes) and parses it; the
// file failure's result, kInvalidFile, or 0.
HRESULT ReadPaletteFile(const std::string& path, std::vector<std::uint32_t>* colors);

// Writes the RIFF palette through a temporary file renamed over the path;
// the previous file survives a failure. Creates no folders.
HRESULT WritePaletteFile(const std::string& path, const std::vector<std::uint32_t>& colors);

}  // namespace PaletteFile
