#include "app/CommandIcons.h"

#include "app/MenuCommandIds.h"
#include "ui/shell/CDeferredIconEngine.h"
#include "ui/shell/CPictureFilesAhead.h"
#include "ui/shell/CSvgFileIconEngine.h"
#include "ui/shell/CThemeIconsAhead.h"

#include <QApplication>
#include <QStandardPaths>
#include <QStyle>
#include <QtGlobal>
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
        {ID_FILE_NEW, "document-new", nullptr},
        {ID_FILE_OPEN, "document-open", nullptr},
        {ID_FILE_SAVE, "document-save", nullptr},
        {ID_EDIT_CUT, "edit-cut", nullptr},
        {ID_EDIT_COPY, "edit-copy", nullptr},
        {ID_EDIT_PASTE, "edit-paste", nullptr},
        {ID_EDIT_DELETE, "edit-delete", nullptr},
        {ID_EDIT_FIND, "edit-find", nullptr},
        {ID_EDIT_FIND_REPLACE, "edit-find-replace", nullptr},
        {ID_EDIT_UNDO, "edit-undo", nullptr},
        {ID_EDIT_REDO, "edit-redo", nullptr},
        {ID_PANEL_ADD_PAGE, nullptr, "page-add"},
        {ID_PANEL_ADD_POPUP_PAGE, nullptr, "popup-add"},
        {ID_PANEL_EDIT_SUB_PAGE_SETS, nullptr, "subpage-sets"},
        {ID_PANEL_ADD_APPLICATION_WINDOW, nullptr, "appwindow-add"},
        {ID_PANEL_EDIT_DROP_TARGET_GROUPS, nullptr, "drop-groups"},
        {ID_PAGE_SHOW_POPUP_PAGE, nullptr, "popup-show"},
        {ID_PAGE_HIDE_POPUP_PAGE, nullptr, "popup-hide"},
        {ID_PAGE_HIDE_ALL_POPUP_PAGES_AND_APPLICATION_WINDOWS, nullptr, "popups-hide-all"},
        {ID_PAGE_SHOW_APPLICATION_WINDOW, nullptr, "appwindow-show"},
        {ID_PAGE_HIDE_APPLICATION_WINDOW, nullptr, "appwindow-hide"},
        {ID_PAGE_SHOW_EXTERNAL_CONTROLS, nullptr, "external-controls"},
        {ID_PANEL_RESOURCE_MANAGER, nullptr, "resources"},
        {ID_PANEL_REFRESH_DYNAMIC_IMAGES, "view-refresh", nullptr},
        {ID_PANEL_EDIT_PALETTES, nullptr, "palettes"},
        {ID_FILE_PRINT, "document-print", nullptr},
        // Selection/Drawing Tools and its Draw drop-down
        {ID_EDIT_SELECTION_TOOL, "edit-select", nullptr},
        {ID_EDIT_BUTTON_DRAW_TOOL, nullptr, "draw-button"},
        {ID_DRAW_BUTTON_STATE, nullptr, "button-state"},
        {ID_EDIT_POPUP_DRAW_TOOL, nullptr, "draw-popup"},
        {ID_EDIT_LIST_BOX_DRAW_TOOL, nullptr, "draw-listbox"},
        {ID_EDIT_GRAB_PROPERTIES_TOOL, nullptr, "grab-properties"},
        {ID_EDIT_PAINT_PROPERTIES_TOOL, nullptr, "paint-properties"},
        {ID_EDIT_SHOW_GRID, "view-grid", nullptr},
        {ID_EDIT_SNAP_TO_GRID, nullptr, "snap-grid"},
        // Button Display
        {ID_BUTTON_RESET_DISPLAY, nullptr, "display-reset"},
        {ID_BUTTON_DISPLAY_PREVIOUS_STATE, "go-previous", nullptr},
        {ID_BUTTON_DISPLAY_NEXT_STATE, "go-next", nullptr},
        // Zoom
        {ID_VIEW_ZOOM_FULL_PAGE, nullptr, "zoom-full-page"},
        {ID_VIEW_ZOOM_FIT_PAGE, "zoom-fit-best", nullptr},
        {ID_VIEW_ZOOM_ACTUAL_SIZE, "zoom-original", nullptr},
        {ID_VIEW_ZOOM_OUT, "zoom-out", nullptr},
        {ID_VIEW_ZOOM_IN, "zoom-in", nullptr},
        // View
        {ID_VIEW_WORKSPACE, nullptr, "workspace"},
        {ID_VIEW_PROPERTIES, "document-properties", nullptr},
        {ID_VIEW_STATE_MANAGER, nullptr, "state-manager"},
        {ID_VIEW_BUTTON_PREVIEW, nullptr, "button-preview"},
        {ID_VIEW_MAGNIFIER, nullptr, "magnifier"},
        {ID_VIEW_DISPLAY_FUNCTION_STATE_OVERLAY, nullptr, "overlay"},
        // Transfer
        {ID_TRANSFER_CONNECT, nullptr, "transfer-connect"},
        {ID_TRANSFER_DISCONNECT, nullptr, "transfer-disconnect"},
        {ID_TRANSFER_SEND_TO_PANEL, "document-send", nullptr},
        {ID_TRANSFER_RECEIVE_FROM_PANEL, nullptr, "transfer-receive"},
        {ID_TRANSFER_REDO_LAST_TRANSFER, nullptr, "transfer-redo"},
        {ID_TRANSFER_CANCEL_TRANSFER, "process-stop", nullptr},
        // Order Assist Tools
        {ID_LAYOUT_BRING_TO_FRONT, "go-top", nullptr},
        {ID_LAYOUT_SEND_TO_BACK, "go-bottom", nullptr},
        {ID_LAYOUT_SHIFT_BUTTON_UP, "go-up", nullptr},
        {ID_LAYOUT_SHIFT_BUTTON_DOWN, "go-down", nullptr},
        // Position Assist Tools
        {ID_LAYOUT_ALIGN_LEFT, nullptr, "align-left"},
        {ID_LAYOUT_ALIGN_HORIZONTAL_CENTER, nullptr, "align-hcenter"},
        {ID_LAYOUT_ALIGN_RIGHT, nullptr, "align-right"},
        {ID_LAYOUT_ALIGN_TOP, nullptr, "align-top"},
        {ID_LAYOUT_ALIGN_VERTICAL_CENTER, nullptr, "align-vcenter"},
        {ID_LAYOUT_ALIGN_BOTTOM, nullptr, "align-bottom"},
        {ID_LAYOUT_CENTER_IN_PAGE_HORIZONTAL, nullptr, "center-horizontal"},
        {ID_LAYOUT_CENTER_IN_PAGE_VERTICAL, nullptr, "center-vertical"},
        {ID_LAYOUT_HORIZONTAL_SPACING_EQUAL, nullptr, "hspace-equal"},
        {ID_LAYOUT_HORIZONTAL_SPACING_INCREASE, nullptr, "hspace-increase"},
        {ID_LAYOUT_HORIZONTAL_SPACING_DECREASE, nullptr, "hspace-decrease"},
        {ID_LAYOUT_HORIZONTAL_SPACING_REMOVE, nullptr, "hspace-remove"},
        {ID_LAYOUT_VERTICAL_SPACING_EQUAL, nullptr, "vspace-equal"},
        {ID_LAYOUT_VERTICAL_SPACING_INCREASE, nullptr, "vspace-increase"},
        {ID_LAYOUT_VERTICAL_SPACING_DECREASE, nullptr, "vspace-decrease"},
        {ID_LAYOUT_VERTICAL_SPACING_REMOVE, nullptr, "vspace-remove"},
        // Size Assist Tools
        {ID_LAYOUT_MAKE_SAME_SIZE_WIDTH, nullptr, "same-width"},
        {ID_LAYOUT_MAKE_SAME_SIZE_HEIGHT, nullptr, "same-height"},
        {ID_LAYOUT_MAKE_SAME_SIZE_BOTH, nullptr, "same-size"},
        {ID_LAYOUT_SIZE_TO_IMAGE, nullptr, "size-to-image"},
        {ID_LAYOUT_VIDEO_SIZES, nullptr, "size-video"},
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
                QIcon icon;
                if (row.themeName != nullptr) {
                    const QString name = QString::fromLatin1(row.themeName);
                    if (CThemeIconsAhead::Instance().Take(name, &icon))
                        // Its picture files decoded ahead, where its first
                        // draw loads them from.
                        CPictureFilesAhead::Instance().Put(name);
                    else
                        icon = ThemeIcon(row.themeName);
                }
                if (icon.isNull() && row.ownName != nullptr) icon = CSvgFileIconEngine::FromFile(OwnIconPath(row.ownName));
                return icon;
            },
            row.themeName == nullptr && row.ownName != nullptr);
    }
    return {};
}

bool UseInstalledIconTheme()
{
    // Once per process: the theme is not changed while its icons may be
    // looked up ahead.
    static bool used = false;
    static bool own = false;
    if (used) return own;
    used = true;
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
    if (QIcon::themeName().isEmpty()) {
        QIcon::setThemeName(QString::fromLatin1(kInstalledTheme));
        own = true;
    }
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QString::fromLatin1(kInstalledTheme));
    return own;
}

void LookUpCommandIconsAhead()
{
    // The store of the pictures is made here, on the main thread, before
    // the worker starts and before the worker's store (the start-up makes
    // neither earlier): made first, it is destroyed after the worker's
    // store, whose end waits for the worker.
    CPictureFilesAhead& pictures = CPictureFilesAhead::Instance();
    // An earlier start's worker uses the icon loader until it ends: the
    // theme is read (and set) here only once it has.
    CThemeIconsAhead& ahead = CThemeIconsAhead::Instance();
    ahead.Wait();
    // A desktop's platform theme may make the theme icons with an engine of
    // its own, which need not bear being made on another thread: there they
    // are looked up when first needed. Only the installed theme, chosen
    // here, is looked up ahead.
    const bool own = UseInstalledIconTheme();
    if (!own || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME") ||
        !qEnvironmentVariableIsEmpty("XDG_CURRENT_DESKTOP"))
        return;
    QStringList names;
    for (const CommandIconRow& row : CommandIconRows())
        if (row.themeName != nullptr) names.append(QString::fromLatin1(row.themeName));
    // The toolbars draw the icons at the style's toolbar icon size; the
    // theme's PNG pictures of that size are decoded on the worker too, for
    // the icons to load at the first paint (CPictureFilesAhead).
    const QStyle* style = QApplication::style();
    const int size = style != nullptr ? style->pixelMetric(QStyle::PM_ToolBarIconSize) : 0;
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString theme = QIcon::themeName();
    // A theme icon drawn from an SVG file is drawn by Qt's SVG icon engine,
    // whose plugin is loaded when the first such icon is drawn: the worker
    // loads it (with an icon of the program's own) after the lookups, so
    // that the first paint does not wait for it.
    ahead.Start(
        names, [](const QString& name) { return ThemeIcon(name.toLatin1().constData()); },
        [&pictures, names, size, searchPaths, theme] {
            const QIcon engineLoaded(OwnIconPath("workspace"));
            for (const auto& [name, files] : CPictureFilesAhead::ThemeFiles(searchPaths, theme, names, size))
                pictures.Read(name, files);
        });
}
