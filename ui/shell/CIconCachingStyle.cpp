#include "ui/shell/CIconCachingStyle.h"

#include "ui/shell/CDeferredIconEngine.h"
#include "ui/shell/CThemeIconsAhead.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>

#include <cmath>

namespace {

// The icons the Fusion style draws from pictures of its own (built-in XPM
// pictures, which Qt reads with its XPM support), without the icon theme.
bool IsFusionOwnIcon(const QStyle* style, QStyle::StandardPixmap which)
{
    if (style == nullptr || style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) return false;
    return which == QStyle::SP_TitleBarNormalButton || which == QStyle::SP_TitleBarMinButton ||
           which == QStyle::SP_TitleBarCloseButton || which == QStyle::SP_DockWidgetCloseButton;
}

bool IsFusion(const QStyle* style)
{
    return style != nullptr && style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

// Fusion's toolbar panel: a gradient across the bar, lighter at its start,
// and light and dark lines at its edges, which depend on the bar's side of
// the window and its place in its row of bars.
void DrawFusionToolBar(const QStyleOptionToolBar& bar, QPainter* painter)
{
    const QRect r = bar.rect;
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    if (!(bar.state & QStyle::State_Horizontal))
        gradient = QLinearGradient(r.left(), r.center().y(), r.right(), r.center().y());
    gradient.setColorAt(0, bar.palette.window().color().lighter(104));
    gradient.setColorAt(1, bar.palette.window().color());
    painter->fillRect(r, gradient);

    const QColor light(255, 255, 255, 90);
    const QColor shadow(0, 0, 0, 60);
    const auto row = [&](int y, const QColor& colour) { painter->fillRect(QRect(r.left(), y, r.width(), 1), colour); };
    const auto column = [&](int x, const QColor& colour) { painter->fillRect(QRect(x, r.top(), 1, r.height()), colour); };
    using Place = QStyleOptionToolBar::ToolBarPosition;
    const Place place = bar.positionOfLine;
    const bool last = place == Place::End;
    switch (bar.toolBarArea) {
    case Qt::TopToolBarArea:
        row(r.top(), light);
        if (last || place == Place::OnlyOne) {
            row(r.bottom() - 1, shadow);
            row(r.bottom(), light);
        } else {
            row(r.bottom(), shadow);
        }
        break;
    case Qt::BottomToolBarArea:
        if (last) {
            row(r.top(), shadow);
            row(r.top() + 1, light);
            row(r.bottom(), shadow);
        } else if (place == Place::Middle) {
            row(r.top(), light);
            row(r.bottom(), shadow);
        } else {
            row(r.top(), light);
            row(r.bottom() - 1, shadow);
            row(r.bottom(), light);
        }
        break;
    case Qt::LeftToolBarArea:
        if (place == Place::Middle || last) column(r.left(), light);
        if (last) {
            column(r.right() - 1, shadow);
            column(r.right(), light);
        } else {
            column(r.right(), shadow);
        }
        break;
    case Qt::RightToolBarArea:
        if (last || place == Place::OnlyOne) {
            column(r.left(), shadow);
            column(r.left() + 1, light);
        } else {
            column(r.left(), light);
        }
        if (place == Place::Middle || last) column(r.right(), shadow);
        break;
    default:
        break;
    }
}

bool IsExtensionIcon(QStyle::StandardPixmap which)
{
    return which == QStyle::SP_ToolBarHorizontalExtensionButton || which == QStyle::SP_ToolBarVerticalExtensionButton;
}

}  // namespace

CIconCachingStyle::CIconCachingStyle(QStyle* base) : QProxyStyle(base) {}

int CIconCachingStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                 QStyleHintReturn* returnData) const
{
    // The main window's layout asks this for each bar, pane and the centre
    // it places; without a length it places them itself, at the same
    // places, with no animation made.
    if (hint == SH_Widget_Animation_Duration && !m_partsAnimated && widget != nullptr &&
        qobject_cast<const QMainWindow*>(widget->parentWidget()) != nullptr)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void CIconCachingStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionToolBar*>(option);
    // A one-pixel fill matches a one-pixel line only on whole device pixels
    // (no scaling, as for a high-density screen, no shift by part of a
    // pixel, and no antialiasing).
    const auto onWholePixels = [](const QTransform& t) {
        return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
    };
    if (element != CE_ToolBar || bar == nullptr || painter == nullptr || !IsFusion(baseStyle()) ||
        !onWholePixels(painter->deviceTransform()) || painter->testRenderHint(QPainter::Antialiasing)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // Fusion gives the panel only to a main window's own toolbars.
    if (widget != nullptr && qobject_cast<const QMainWindow*>(widget->parentWidget()) == nullptr) return;
    painter->save();
    DrawFusionToolBar(*bar, painter);
    painter->restore();
}

QIcon CIconCachingStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                      const QWidget* widget) const
{
    // A toolbar's extension button gives its own style option, of which
    // only the direction chooses the icon; other asks with an option are
    // answered as they come.
    if (option != nullptr && !IsExtensionIcon(standardIcon)) {
        // Fusion's own pictures do not depend on the option or the widget:
        // the title-bar buttons of every pane and page window, and the
        // measuring of their places, ask for them with an option each time.
        if (IsFusionOwnIcon(baseStyle(), standardIcon)) {
            const auto key = std::make_pair(static_cast<int>(standardIcon), static_cast<int>(option->direction));
            auto found = m_icons.find(key);
            if (found == m_icons.end())
                found = m_icons.emplace(key, QProxyStyle::standardIcon(standardIcon, option, widget)).first;
            return found->second;
        }
        // The wrapped style looks its icons up in the theme.
        CThemeIconsAhead::Instance().Wait();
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
