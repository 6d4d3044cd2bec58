// An icon engine that stands for an icon until the icon is first needed
// (drawn, measured or asked about), then makes it once and forwards every
// call to it. Making an icon can be dear (a theme lookup probes files, an
// SVG file is parsed to check it), and many icons belong to buttons that
// are never shown; those are then never made.
#pragma once

#include <QIcon>
#include <QIconEngine>

#include <functional>
#include <memory>

class CDeferredIconEngine : public QIconEngine {
public:
    using Maker = std::function<QIcon()>;
    // notNull: the maker is known to give an icon that is not null, so that
    // asking whether it is (a tool button's size does) need not make it.
    explicit CDeferredIconEngine(Maker maker, bool notNull = false);

    // An icon that is made by the maker when first needed.
    static QIcon Deferred(Maker maker, bool notNull = false);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override;
    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QString iconName() override;
    bool isNull() override;
    QString key() const override;
    QIconEngine* clone() const override;

private:
    // The made icon, shared by the copies QIcon makes of the engine.
    struct Made {
        Maker maker;
        bool notNull = false;
        bool made = false;
        QIcon icon;
    };
    QIcon& Icon();

    std::shared_ptr<Made> m_made;
};
