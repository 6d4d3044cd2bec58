#include "ui/shell/CIconCachingStyle.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>

namespace {

// Stands for a standard icon until the icon is needed, then forwards to it.
class CDeferredIconEngine : public QIconEngine {
public:
    CDeferredIconEngine(const CIconCachingStyle* style, QStyle::StandardPixmap which, Qt::LayoutDirection direction)
        : m_style(style), m_which(which), m_direction(direction)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Icon().pixmap(size, scale, mode, state);
    }
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().addPixmap(pixmap, mode, state);
    }
    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().addFile(fileName, size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    QString iconName() override { return Icon().name(); }
    bool isNull() override { return Icon().isNull(); }
    QString key() const override { return QStringLiteral("CDeferredIconEngine"); }
    QIconEngine* clone() const override { return new CDeferredIconEngine(*this); }

private:
    QIcon& Icon()
    {
        if (!m_made) {
            m_made = true;
            if (m_style) m_icon = m_style->MadeIcon(m_which, m_direction);
        }
        return m_icon;
    }

    QPointer<const CIconCachingStyle> m_style;
    QStyle::StandardPixmap m_which;
    Qt::LayoutDirection m_direction;
    bool m_made = false;
    QIcon m_icon;
};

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
    if (option != nullptr && !IsExtensionIcon(standardIcon))
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    const Qt::LayoutDirection direction = option != nullptr ? option->direction
                                          : widget ? widget->layoutDirection()
                                                   : QGuiApplication::layoutDirection();
    const auto found = m_icons.find(std::make_pair(static_cast<int>(standardIcon), static_cast<int>(direction)));
    if (found != m_icons.end()) return found->second;
    return QIcon(new CDeferredIconEngine(this, standardIcon, direction));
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
        found = m_icons.emplace(key, QProxyStyle::standardIcon(standardIcon, asked)).first;
    }
    return found->second;
}
