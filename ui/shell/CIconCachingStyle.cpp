#include "ui/shell/CIconCachingStyle.h"

#include "ui/shell/CDeferredIconEngine.h"
#include "ui/shell/CThemeIconsAhead.h"

#include <QGuiApplication>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>

namespace {

// The icons the Fusion style draws from pictures of its own (built-in XPM
// pictures, which Qt reads with its XPM support), without the icon theme.
bool IsFusionOwnIcon(const QStyle* style, QStyle::StandardPixmap which)
{
    if (style == nullptr || style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) return false;
    return which == QStyle::SP_TitleBarNormalButton || which == QStyle::SP_TitleBarMinButton ||
           which == QStyle::SP_TitleBarCloseButton || which == QStyle::SP_DockWidgetCloseButton;
}

bool IsExtensionIcon(QStyle::StandardPixmap which)
{
    return which == QStyle::SP_ToolBarHorizontalExtensionButton || which == QStyle::SP_ToolBarVerticalExtensionButton;
}

}  // namespace

CIconCachingStyle::CIconCachingStyle(QStyle* base) : QProxyStyle(base) {}

QIcon CIconCachingStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                      const QWidget* widget) const
{
    // A toolbar's extension button gives its own style option, of which
    // only the direction chooses the icon; other asks with an option are
    // answered as they come.
    if (option != nullptr && !IsExtensionIcon(standardIcon)) {
        // The wrapped style looks its icons up in the theme.
        if (!IsFusionOwnIcon(baseStyle(), standardIcon)) CThemeIconsAhead::Instance().Wait();
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
    const Qt::LayoutDirection direction = option != nullptr ? option->direction
                                          : widget ? widget->layoutDirection()
                                                   : QGuiApplication::layoutDirection();
    const auto found = m_icons.find(std::make_pair(static_cast<int>(standardIcon), static_cast<int>(direction)));
    if (found != m_icons.end()) return found->second;
    // Made by the wrapped style when first needed (if the style is still there).
    QPointer<const CIconCachingStyle> style(this);
    return CDeferredIconEngine::Deferred([style, standardIcon, direction] {
        return style ? style->MadeIcon(standardIcon, direction) : QIcon();
    });
}

QIcon CIconCachingStyle::MadeIcon(StandardPixmap standardIcon, Qt::LayoutDirection direction) const
{
    const auto key = std::make_pair(static_cast<int>(standardIcon), static_cast<int>(direction));
    auto found = m_icons.find(key);
    if (found == m_icons.end()) {
        // The extension icons are asked for with their direction, the others
        // as the widgets ask.
        QStyleOption option;
        option.direction = direction;
        const QStyleOption* asked = IsExtensionIcon(standardIcon) ? &option : nullptr;
        CThemeIconsAhead::Instance().Wait();
        found = m_icons.emplace(key, QProxyStyle::standardIcon(standardIcon, asked)).first;
    }
    return found->second;
}
