// Small helpers shared by the model, the document manager and the user
// interface: paths and folders, file times and versions, checks of names the
// user types, the running system's name, dotted IPv4 text, and integer lists
// in two-dimensional safe arrays.
//
// Paths: inside the program the folder separator is "/". The helpers read
// "\" as a separator too (paths written on other systems), and the
// "backslash" helpers append the separator "/".
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <list>
#include <string>

// ---- Paths and folders ---------------------------------------------------

// Appends the separator when the text is not empty and does not end with one.
void AppendBackslash(std::string& text);
// Appends the separator unless the text already ends with one; an empty text
// becomes "/".
void EnsureTrailingBackslash(std::string& text);
// Splits a path; each out argument may be null. The folder is drive and
// directory; the extension keeps its dot.
void SplitPath(const char* path, std::string* folder, std::string* fileName, std::string* extension,
               std::string* fileNameWithExtension);
// Drive and folder of the path; empty for a null path; a path ending with a
// separator gives itself.
std::string GetFolderOfPath(const char* path);
// The folder of the running program's file, ending with "/"; empty when
// unknown.
std::string GetModuleFolder();
// Creates every missing folder of the path (shorter than 260 characters);
// true when the whole path exists afterwards. The first component of the
// path is taken as existing (the root of an absolute path, the first folder
// of a relative one, the share of a network path).
bool CreateDirectoryPath(const std::string& path);
// True at once when the path exists. Otherwise asks the user whether to
// create it, creates it on Yes (telling the user when that fails) and gives
// whether it exists now.
bool PromptCreateDirectory(const std::string& path);

// ---- Files ---------------------------------------------------------------

// The last-write time of the file (or of the first entry matching a name
// with "*" or "?" in its last part), in 100-nanosecond units since
// 1601-01-01 UTC. False when the name is null or nothing matches; the out
// value is then untouched.
bool GetFileFindData(const char* fileName, std::uint64_t* lastWriteTime);
// The file version of a program file with a version resource, as
// "%d.%d.%d.%d"; the four numbers go to versionParts when given. Empty text
// (numbers untouched) for an empty name or a file without version
// information.
std::string GetFileVersionText(const std::string& moduleFileName, std::uint16_t* versionParts);

// ---- Names typed by the user ---------------------------------------------

// True when the name may be used. Refuses, after telling the user, a name
// with one of ? " > < | / * and a name whose file-name part is a reserved
// device name (COM1-COM10, LPT1-LPT10, NUL, PRN, AUX, CON, any letter case,
// any extension). kind is the noun of the messages ("project path and
// filename"). Backslash and colon are allowed; as "/" is refused, a caller
// that checks a whole path passes the part after the folder.
bool ValidateNameText(const std::string& name, const std::string& kind);
// Removes every byte below 0x20 (bytes from 0x7F up stay); with
// keepLineBreaks carriage returns and line feeds stay. True when nothing was
// removed.
bool StripControlCharacters(std::string& text, std::int32_t keepLineBreaks);

// ---- System --------------------------------------------------------------

// After each executed command: warns the user once per run when less than
// 5,120,000 bytes of physical memory are free (CLowMemoryWarning).
void CheckLowMemory();

// Version codes of GetWindowsVersionName: 1-100 the Windows 95 family, 101
// and up the NT family, 201 Windows CE, 301 a POSIX system (this program's
// own platform: treat it like the newest NT family).
constexpr std::int32_t kVersionCodePosix = 301;
// The name and code of the running system; 0 when code is null (or the
// system cannot be asked), else 1. Here it gives the system's own name and
// release ("Linux 6.1.0") and kVersionCodePosix.
std::int32_t GetWindowsVersionName(std::string* name, std::int32_t* code);
// The name and code of a Windows version record (platform 1 = 9x, 2 = NT,
// 3 = CE; build as in the record). Unlisted versions give
// "unknown Windows version" and code 0.
void LookupWindowsVersion(std::uint32_t platform, std::uint32_t major, std::uint32_t minor, std::uint32_t build,
                          std::string* name, std::int32_t* code);

// ---- Addresses and lists -------------------------------------------------

// The four bytes in decimal joined by "."; 0 (text untouched) for a null pointer, else 1.
std::int32_t IPv4BytesToText(const std::uint8_t* bytes, std::string* text);
// Reads a dotted text of four decimal parts, each 0 to 255, into four
// bytes: 1 when read; 0 for a null pointer or any other text (a part out of
// range, without digits, with other characters, a missing or extra part),
// and the bytes are then left untouched.
std::int32_t TextToIPv4Bytes(const char* text, std::uint8_t* bytes);

using CIntList = std::list<std::int32_t>;
// Puts up to six lists (the leading non-null ones) into a two-dimensional
// VT_I4 array, list i at row i. With create set the array is made (rows =
// lists, columns = length of the first list; E_INVALIDARG without a list);
// else the VARIANT must hold a VT_ARRAY | VT_I4 array with one row per list.
// Elements outside the array are dropped. 0 on success.
HRESULT ListsToSafeArray(VARIANT* out, VARIANT_BOOL create, CIntList* list1, CIntList* list2 = nullptr,
                         CIntList* list3 = nullptr, CIntList* list4 = nullptr, CIntList* list5 = nullptr,
                         CIntList* list6 = nullptr);
// Appends row i of a two-dimensional VT_I4 array to list i (lists not
// emptied first). E_INVALIDARG unless the array has one row per leading
// non-null list.
HRESULT SafeArrayToLists(const VARIANT& in, CIntList* list1, CIntList* list2 = nullptr, CIntList* list3 = nullptr,
                         CIntList* list4 = nullptr, CIntList* list5 = nullptr, CIntList* list6 = nullptr);

// ---- Button types --------------------------------------------------------

// 1 << index for button-type indexes 0 to 12, else 0.
std::uint32_t ButtonTypeBit(std::int32_t index);
