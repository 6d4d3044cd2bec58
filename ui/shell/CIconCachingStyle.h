// The application style with its standard icons kept once made. The
// window's many toolbars, docks and page frames each ask the style for the
// same few title-bar and extension icons, and the style builds every one
// anew from its image files (probing each file); this style hands out the
// icon made the first time. Asks without a style option are kept, per
// layout direction; with an option (which may change the answer) only a
// toolbar's extension icon, of which the option only gives the direction,
// and the title-bar pictures Fusion draws from its own built-in images,
// which it makes the same whatever the option, are kept.
//
// Most of those icons belong to buttons that are never shown (a toolbar's
// extension, a hidden pane's title bar), so an icon is made only when it is
// first drawn, measured or asked about; until then the widget holds an icon
// that stands for it.
//
// The Fusion style's bevel lines on a main window's toolbars are drawn here
// as one-pixel fills of the same colours at the same places: Fusion draws
// them as lines, which the raster engine breaks into one span per pixel and
// hands to its thread pool in pieces, once for every line of every toolbar.
//
// While a main window is being built and first shown, the layout of its
// bars, panes and centre can be set at once instead of by animations: the
// layout makes one for each of them at every pass, even when it asks for no
// movement (the animation then has no length and only sets the end place).
#pragma once

#include <QIcon>
#include <QProxyStyle>

#include <map>
#include <utility>

class CIconCachingStyle : public QProxyStyle {
public:
    // Wraps the given style (the application's default when null); the
    // proxy owns it.
    explicit CIconCachingStyle(QStyle* base = nullptr);

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

    // The standard icon for the layout direction, made by the wrapped style
    // the first time it is needed.
    QIcon MadeIcon(StandardPixmap standardIcon, Qt::LayoutDirection direction) const;

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

    // Whether the parts of a main window are moved by animations (the
    // default) or set at their places at once.
    void SetMainWindowPartsAnimated(bool animated) { m_partsAnimated = animated; }
    bool MainWindowPartsAnimated() const { return m_partsAnimated; }

private:
    mutable std::map<std::pair<int, int>, QIcon> m_icons;
    bool m_partsAnimated = true;
};
