// An icon drawn from one SVG file as Qt's own SVG icon engine draws it (the
// picture scaled into the asked size keeping its aspect ratio, the other
// modes made by the style from the normal picture), with the file parsed
// once. Qt's engine parses the file when the icon is made and again for
// every size and mode it is drawn in; a toolbar asks each of its buttons'
// icons for a size and then for the normal and the disabled picture.
#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QString>

#include <map>
#include <memory>
#include <tuple>

class QSvgRenderer;

class CSvgFileIconEngine : public QIconEngine {
public:
    explicit CSvgFileIconEngine(QString fileName);
    ~CSvgFileIconEngine() override;

    // The icon of the SVG file (a path or a resource path).
    static QIcon FromFile(const QString& fileName);
    // The normal picture of a valid renderer's file at the size (the
    // picture scaled into it keeping its aspect ratio); null when it has no
    // size. Safe on any thread.
    static QImage DrawPicture(QSvgRenderer& renderer, const QSize& size);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;
    QString key() const override;
    QIconEngine* clone() const override;

private:
    // The parsed file and the pictures made of it, shared by the copies
    // QIcon makes of the engine.
    struct Drawn {
        QString fileName;
        std::unique_ptr<QSvgRenderer> renderer;
        bool drawnAhead = false;  // a picture came from the worker: the file is valid
        std::map<std::tuple<int, int, int>, QPixmap> pixmaps;
        ~Drawn();
    };
    QSvgRenderer& Renderer();

    std::shared_ptr<Drawn> m_drawn;
};
