#include "ui/properties/rows/RowFonts.h"

#include "model/resources/CSystemFontInfo.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include <string>
#include <unordered_map>

namespace {

// The families of each file given to Qt so far (empty for a file Qt could
// not load, so that it is not tried again). User-interface thread only.
const QStringList& FamiliesOfFile(const std::string& path)
{
    static std::unordered_map<std::string, QStringList> files;
    auto found = files.find(path);
    if (found != files.end()) return found->second;
    QStringList families;
    const int id = QFontDatabase::addApplicationFont(QString::fromStdString(path));
    if (id >= 0) families = QFontDatabase::applicationFontFamilies(id);
    return files.emplace(path, families).first->second;
}

std::string FilePath(const CSystemFontInfo& record)
{
    if (record.path.empty()) return std::string();
    std::string path = record.path;
    // The catalogue keeps either the folder or the whole path.
    const std::size_t slash = path.find_last_of('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    if (last != record.fileName) {
        if (path.back() != '/') path += '/';
        path += record.fileName;
    }
    return path;
}

}  // namespace

bool RowFontFromRecord(const CSystemFontInfo& record, QFont* font)
{
    if (font == nullptr) return false;
    const std::string path = FilePath(record);
    if (path.empty()) return false;
    const QStringList& families = FamiliesOfFile(path);
    if (families.isEmpty()) return false;
    const QString family = QString::fromStdString(record.family);
    QFont made(families.contains(family) ? family : families.first());
    made.setWeight(static_cast<QFont::Weight>(record.weight < 1 ? 400 : record.weight > 1000 ? 1000 : record.weight));
    made.setItalic(record.italic != 0);
    *font = made;
    return true;
}
