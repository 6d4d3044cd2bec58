#include "ui/common/preferences/CQtPreferenceSystem.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPalette>
#include <QStandardPaths>

namespace {

// Paths stay in the file system's own encoding.
std::string Local(const QString& path) { return path.toStdString(); }

std::uint32_t ColorRef(const QColor& c)
{
    return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
           (static_cast<std::uint32_t>(c.blue()) << 16);
}

}  // namespace

std::string CQtPreferenceSystem::DocumentsFolder() const
{
    return Local(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

std::string CQtPreferenceSystem::AppDataFolder() const
{
    // The user's data folder shared by programs ($XDG_DATA_HOME), below which
    // the store keeps its own folder.
    return Local(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

std::string CQtPreferenceSystem::TempFolder() const { return Local(QDir::tempPath()); }

std::string CQtPreferenceSystem::ProgramFolder() const { return Local(QCoreApplication::applicationDirPath()); }

std::uint32_t CQtPreferenceSystem::WindowColour() const
{
    return ColorRef(QApplication::palette().color(QPalette::Base));
}

std::uint32_t CQtPreferenceSystem::ButtonFaceColour() const
{
    return ColorRef(QApplication::palette().color(QPalette::Button));
}
