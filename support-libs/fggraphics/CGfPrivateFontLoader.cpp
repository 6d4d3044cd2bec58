/*
 * Reads the faces of one font file with FreeType and appends them to the caller's list. The path
 * is checked first, then the faces are gathered in a local list, each full name coming from
 * ReadSfntName or, failing that, from family and style. The caller's list is touched only at the
 * end, so a failed call leaves it as it was.
 */
#include "support-libs/fggraphics/CGfPrivateFontLoader.h"

#include "platform/TextCodec.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <sys/stat.h>

namespace {

// Bounds the face loop, whose count otherwise comes from the file itself.
constexpr long kMaxFacesPerFile = 64;

// A name-table string as program text: Unicode (UTF-16 big-endian) records
// are converted, single-byte Macintosh records taken as they are.
bool ReadSfntName(FT_Face face, FT_UShort nameId, std::string& out)
{
    // A Microsoft record in US English wins at once, wherever it stands; otherwise the first
    // record that yields text is the fallback. With neither, out is left alone and the caller
    // builds a name.
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    std::string fallback;
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != nameId) continue;
        if (name.platform_id == TT_PLATFORM_MICROSOFT || name.platform_id == TT_PLATFORM_APPLE_UNICODE) {
            // Two bytes make one unit, high byte first: 0x00 0x41 gives 0x0041, 'A'. An odd last
            // byte is dropped.
            std::u16string text;
            for (FT_UInt k = 0; k + 1 < name.string_len; k += 2)
                text.push_back(static_cast<char16_t>((name.string[k] << 8) | name.string[k + 1]));
            if (name.platform_id == TT_PLATFORM_MICROSOFT && name.language_id == 0x0409) {
                out = TextCodec::Utf16ToCp1252(text);
                return true;
            }
            if (fallback.empty()) fallback = TextCodec::Utf16ToCp1252(text);
        }
        else if (name.platform_id == TT_PLATFORM_MACINTOSH && fallback.empty()) {
            fallback.assign(reinterpret_cast<const char*>(name.string), name.string_len);
        }
    }
    if (fallback.empty()) return false;
    out = fallback;
    return true;
}

std::string FileNameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

HRESULT CGfPrivateFontLoader::LoadPrivateFont(const std::string& fontFilePath, CSystemFontInfoList* faces)
{
    if (!faces || fontFilePath.empty()) return E_INVALIDARG;
    // Only regular files: a pipe or device named by a project would block.
    struct stat st {};
    if (::stat(fontFilePath.c_str(), &st) != 0) return E_FILE_NOT_FOUND;
    if (!S_ISREG(st.st_mode)) return E_INVALIDARG;

    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return E_FAIL;

    CSystemFontInfoList found;
    long faceCount = 1;
    // faceCount is 1 only until face 0 is open and tells the real number. One face that cannot be
    // opened rejects the whole file, including the faces already read.
    for (long index = 0; index < faceCount && index < kMaxFacesPerFile; ++index) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, fontFilePath.c_str(), index, &face) != 0) {
            found.clear();
            break;
        }
        faceCount = face->num_faces;
        CSystemFontInfo info;
        info.family = face->family_name ? face->family_name : "";
        info.style = face->style_name ? face->style_name : "";
        // Without a name record, "Sans" and "Bold" become "Sans Bold", while the style "Regular"
        // or none gives just "Sans".
        if (!ReadSfntName(face, TT_NAME_ID_FULL_NAME, info.fullName))
            info.fullName = info.style.empty() || info.style == "Regular" ? info.family : info.family + " " + info.style;
        info.fileName = FileNameOf(fontFilePath);
        info.path = fontFilePath;
        FT_Done_Face(face);
        if (info.family.empty() && info.fullName.empty()) continue;
        found.push_back(std::move(info));
    }
    FT_Done_FreeType(library);

    if (found.empty()) return E_FAIL;
    faces->splice(faces->end(), found);
    return S_OK;
}
