// The application style with its standard icons kept once made. The
// window's many toolbars, docks and page frames each ask the style for the
// same few title-bar and extension icons, and the style builds every one
// anew from its image files (probing each file); this style hands out the
// icon made the first time. Only asks without a style option are kept (the
// option may change the answer), per layout direction.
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

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    mutable std::map<std::pair<int, int>, QIcon> m_icons;
};
