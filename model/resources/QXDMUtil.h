// Free functions of the model's resource and naming code: comparing two
// files, unique "Copy of" names, names of rescaled copies, shortening a name
// to a panel type's file-name limit, refusing reserved names, parsing the
// bracketed tags of template names, loading a project font privately,
// rounding, and the checks that keep resource files inside their folder.
// They hold no state. Paths use "/" (a "\" is read as a separator too).
#pragma once

#include "model/resources/CSystemFontInfo.h"
#include "platform/Variant.h"
#include "platform/file/FilePaths.h"

#include <cstdint>
#include <string>

class IQ7PrivateFontLoader;

// The longest path the naming functions make.
constexpr std::size_t kMaxResourcePath = 260;
// How many "Copy (n) of" candidates MakeUniqueFileName tries at most.
constexpr std::int32_t kMaxUniqueNameTries = 10000;

// -1 when both files have the same name with extension (ignoring case), both
// can be opened for reading and their sizes (low 32 bits) are equal; else 0.
VARIANT_BOOL IsSameFile(const std::string& first, const std::string& second);

// While a file (or link) of the path exists, tries "Copy of " + name, then
// "Copy (2) of " + name and so on before the name first given. A candidate
// longer than 260 characters keeps its folder and extension: the name part is
// shortened and trimmed at the right. 0 with the path changed (or unchanged
// when it was free); E_FAIL, path unchanged, when no free name was found
// within kMaxUniqueNameTries candidates or the folder and extension alone
// leave no room.
HRESULT MakeUniqueFileName(std::string& path);

// The path becomes "<name> (<width>x<height>)<ext>" in the program's private
// working folder, made unique there when makeUnique is -1. 0; E_INVALIDARG
// for a null path; E_FAIL when the working folder cannot be had.
HRESULT MakeResolutionCopyName(std::string* path, std::int32_t width, std::int32_t height, VARIANT_BOOL makeUnique);

// Shortens the name (without extension) to maxLength characters with a
// "~n" suffix (n 1..99) that names no file in the folder. 0 shortened, 1
// already short enough, E_FAIL when all 99 names exist, E_INVALIDARG for an
// empty folder or name or a limit of 0 or less.
HRESULT ShortenFileName(std::string folder, const std::string& extension, std::string* name, std::int32_t maxLength);

// 0 or RC_NameStartsWithBlank, RC_NameStartsWithUnderscores (both only with
// checkLeading -1; the second not with allowDoubleUnderscore set) or
// RC_ReservedDeviceName (AUX, NUL, CON, PRN, COM1-9, LPT1-9, whole name).
HRESULT ValidateResourceFileName(const std::string& name, VARIANT_BOOL checkLeading,
                                 VARIANT_BOOL allowDoubleUnderscore);

// Parses a leading "[tag]" of a template name (mode 2 the extended tag set,
// another non-zero mode the basic set). See the kinds in the source.
bool ParseBracketedNameTag(std::int32_t mode, const std::string& name, std::int32_t* kind, std::string* tag,
                           std::string* value, std::string* rest);

// Makes a project font available to this program only: copies the file into
// the private font folder (a folder inside the program's working folder,
// replacing a file of that name) and has the font engine load it from there,
// filling the list with the file's faces. Nothing is copied into a system
// folder or registered with the system. Non-zero on success; 0 without a
// list, loader or folder, for a source whose file name is not a plain name,
// and when the copy or the load fails (the copy is then removed).
std::int32_t RegisterFont(const std::string& fontName, const std::string& fontFilePath, CSystemFontInfoList* faces,
                          const std::string& privateFontFolder, IQ7PrivateFontLoader* loader);

// Truncates toward zero and adds 1 when the fraction left is above 0.5
// (2.5 -> 2, 2.51 -> 3, -1.7 -> -1, -0.6 -> 0). Values beyond the 32-bit
// range are clamped, NaN gives 0.
std::int32_t RoundToInt(float value);

// ---- Resource files inside their folder -------------------------------------

// The path of the named file inside the folder: 0 with folder + "/" + name
// when the name is plain and the result, with links resolved, stays inside
// the folder's real path; E_ACCESSDENIED otherwise, E_INVALIDARG for an
// empty folder.
HRESULT MakeConfinedPath(const std::string& folder, const std::string& name, std::string* out);
// Makes a new, empty file "xma??????.tmp" in the folder, created exclusively
// with access for this user only; 0 with its path, else E_FAIL.
HRESULT CreateResourceTempFile(const std::string& folder, std::string* out);
// True when a file, folder or link of the path exists, or one whose name
// differs from the path's only in letter case (resource names ignore case).
bool ResourcePathExists(const std::string& path);
// Copies a file; with failIfExists an existing target is kept and the copy
// fails. A new name is created exclusively; an existing target is replaced
// by a copy written beside it and renamed over. 0 or E_FAIL.
HRESULT CopyResourceFile(const std::string& source, const std::string& target, bool failIfExists);
// Copies a file to a name just found free by MakeUniqueFileName: the name is
// created exclusively (no second look for names differing in case). 0 or E_FAIL.
HRESULT CopyResourceFileToFreeName(const std::string& source, const std::string& target);
// Lower-cases ASCII letters (the key of the resource maps).
std::string LowerResourceKey(std::string text);
// Compares ignoring the case of ASCII letters.
bool ResourceNamesEqual(const std::string& first, const std::string& second);
