#include "ui/shell/CIconCachingStyle.h"

#include <QGuiApplication>
#include <QWidget>

CIconCachingStyle::CIconCachingStyle(QStyle* base) : QProxyStyle(base) {}

QIcon CIconCachingStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                      const QWidget* widget) const
{
    if (option != nullptr) return QProxyStyle::standardIcon(standardIcon, option, widget);
    const Qt::LayoutDirection direction = widget ? widget->layoutDirection() : QGuiApplication::layoutDirection();
    const auto key = std::make_pair(static_cast<int>(standardIcon), static_cast<int>(direction));
    auto found = m_icons.find(key);
    if (found == m_icons.end())
        found = m_icons.emplace(key, QProxyStyle::standardIcon(standardIcon, option, widget)).first;
    return found->second;
}
