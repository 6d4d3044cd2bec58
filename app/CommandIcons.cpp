#include "app/CommandIcons.h"

#include "ui/shell/CDeferredIconEngine.h"

#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace {

// The theme the program's install script puts on the system.
constexpr const char* kInstalledTheme = "Adwaita";

// A theme's icon under its name or, as themes that draw symbolic icons only
// name it, with "-symbolic" added.
QIcon ThemeIcon(const char* name)
{
    if (name == nullptr) return {};
    const QString plain = QString::fromLatin1(name);
    if (QIcon::hasThemeIcon(plain)) return QIcon::fromTheme(plain);
    const QString symbolic = plain + QStringLiteral("-symbolic");
    if (QIcon::hasThemeIcon(symbolic)) return QIcon::fromTheme(symbolic);
    return {};
}

}  // namespace

QString OwnIconPath(const char* name) { return QStringLiteral(":/ravlin5/icons/%1.svg").arg(QString::fromLatin1(name)); }

const std::vector<CommandIconRow>& CommandIconRows()
{
    static const std::vector<CommandIconRow> rows = {
        // Main
        {57600, "document-new", nullptr},
        {57601, "document-open", nullptr},
        {57603, "document-save", nullptr},
        {57635, "edit-cut", nullptr},
        {57634, "edit-copy", nullptr},
        {57637, "edit-paste", nullptr},
        {32836, "edit-delete", nullptr},
        {57636, "edit-find", nullptr},
        {33043, "edit-find-replace", nullptr},
        {57643, "edit-undo", nullptr},
        {57644, "edit-redo", nullptr},
        {32823, nullptr, "page-add"},
        {32825, nullptr, "popup-add"},
        {33005, nullptr, "subpage-sets"},
        {33192, nullptr, "appwindow-add"},
        {33054, nullptr, "drop-groups"},
        {33074, nullptr, "popup-show"},
        {33075, nullptr, "popup-hide"},
        {33076, nullptr, "popups-hide-all"},
        {33199, nullptr, "appwindow-show"},
        {33200, nullptr, "appwindow-hide"},
        {33132, nullptr, "external-controls"},
        {32933, nullptr, "resources"},
        {33100, "view-refresh", nullptr},
        {33148, nullptr, "palettes"},
        {32997, "document-print", nullptr},
        // Selection/Drawing Tools and its Draw drop-down
        {32829, "edit-select", nullptr},
        {32830, nullptr, "draw-button"},
        {33063, nullptr, "draw-popup"},
        {33065, nullptr, "draw-listbox"},
        {33057, nullptr, "grab-properties"},
        {33058, nullptr, "paint-properties"},
        {33090, "view-grid", nullptr},
        {33091, nullptr, "snap-grid"},
        // Button Display
        {33053, nullptr, "display-reset"},
        {33049, "go-previous", nullptr},
        {33050, "go-next", nullptr},
        // Zoom
        {33037, nullptr, "zoom-full-page"},
        {33033, "zoom-fit-best", nullptr},
        {33036, "zoom-original", nullptr},
        {33019, "zoom-out", nullptr},
        {33020, "zoom-in", nullptr},
        // View
        {32803, nullptr, "workspace"},
        {32843, "document-properties", nullptr},
        {32852, nullptr, "state-manager"},
        {32927, nullptr, "button-preview"},
        {33109, nullptr, "magnifier"},
        {33004, nullptr, "overlay"},
        // Transfer
        {33079, nullptr, "transfer-connect"},
        {33080, nullptr, "transfer-disconnect"},
        {32953, "document-send", nullptr},
        {32959, nullptr, "transfer-receive"},
        {33086, nullptr, "transfer-redo"},
        {33087, "process-stop", nullptr},
        // Order Assist Tools
        {32889, "go-top", nullptr},
        {32890, "go-bottom", nullptr},
        {32891, "go-up", nullptr},
        {32892, "go-down", nullptr},
        // Position Assist Tools
        {32893, nullptr, "align-left"},
        {32894, nullptr, "align-hcenter"},
        {32895, nullptr, "align-right"},
        {32896, nullptr, "align-top"},
        {32897, nullptr, "align-vcenter"},
        {32898, nullptr, "align-bottom"},
        {32973, nullptr, "center-horizontal"},
        {32974, nullptr, "center-vertical"},
        {32902, nullptr, "hspace-equal"},
        {32903, nullptr, "hspace-increase"},
        {32904, nullptr, "hspace-decrease"},
        {32905, nullptr, "hspace-remove"},
        {32906, nullptr, "vspace-equal"},
        {32907, nullptr, "vspace-increase"},
        {32908, nullptr, "vspace-decrease"},
        {32909, nullptr, "vspace-remove"},
        // Size Assist Tools
        {32899, nullptr, "same-width"},
        {32900, nullptr, "same-height"},
        {32901, nullptr, "same-size"},
        {32986, nullptr, "size-to-image"},
        {33095, nullptr, "size-video"},
    };
    return rows;
}

QIcon CommandIcon(std::uint32_t id)
{
    for (const CommandIconRow& row : CommandIconRows()) {
        if (row.id != id) continue;
        // Looked up (the theme's files probed, the own SVG file parsed) when
        // first drawn or asked about: many commands' buttons are never shown.
        // A command with only an icon of the program's own has one for sure.
        return CDeferredIconEngine::Deferred(
            [row] {
                QIcon icon = ThemeIcon(row.themeName);
                if (icon.isNull() && row.ownName != nullptr) icon = QIcon(OwnIconPath(row.ownName));
                return icon;
            },
            row.themeName == nullptr && row.ownName != nullptr);
    }
    return {};
}

void UseInstalledIconTheme()
{
    // The resources of the program's own icons live in its library.
    Q_INIT_RESOURCE(icons);
    // The themes installed in the system's data folders, also where the
    // platform does not name them (the offscreen platform).
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& folder :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                   QStandardPaths::LocateDirectory))
        if (!paths.contains(folder)) paths.append(folder);
    QIcon::setThemeSearchPaths(paths);
    // Without a theme of the desktop's the installed one is the theme;
    // with one, the installed theme stands in for the icons it lacks.
    if (QIcon::themeName().isEmpty()) QIcon::setThemeName(QString::fromLatin1(kInstalledTheme));
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QString::fromLatin1(kInstalledTheme));
}
