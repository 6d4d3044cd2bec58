/*
 * Shows one image file in a scrollable window and keeps it in step with the file on disk. SetImage
 * loads the file first and only then switches the watched path, the label and the caption, so a
 * failed load changes nothing. A change reported by the watcher leads to Reload, which reads the
 * file named by m_path again and swaps the pixmap without touching the window's size.
 */
#include "ui/resources/CImagePreviewDlg.h"

#include "platform/TextCodec.h"
#include "ui/resources/ResourcePicture.h"

#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

CImagePreviewDlg::CImagePreviewDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ImagePreviewDlg"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_picture = new QLabel(m_scroll);
    m_picture->setAlignment(Qt::AlignCenter);
    m_scroll->setWidget(m_picture);
    // The label fills the viewport, so a small picture sits centred, while a larger one keeps its
    // size and scrolls.
    m_scroll->setWidgetResizable(true);
    layout->addWidget(m_scroll);
    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { Reload(); });
}

void CImagePreviewDlg::SetImage(const std::string& path)
{
    const QImage picture = ResourcePicture::Load(path);
    if (picture.isNull()) return;
    if (!m_path.empty()) m_watcher->removePath(QString::fromStdString(m_path));
    m_path = path;
    m_watcher->addPath(QString::fromStdString(path));
    m_picture->setPixmap(QPixmap::fromImage(picture));
    setWindowTitle(QString::fromStdString(TextCodec::Cp1252ToUtf8(path)));
    // Natural size, at least 50 pixels, at most the screen.
    const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 4;
    // A 30 by 200 picture gives 50 + frame by 200 + frame.
    QSize size(std::max(picture.width(), 50) + frame, std::max(picture.height(), 50) + frame);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);
}

void CImagePreviewDlg::Reload()
{
    if (m_path.empty()) return;
    // An editor that saves by replacing the file ends the watch: it is renewed.
    if (!m_watcher->files().contains(QString::fromStdString(m_path))) m_watcher->addPath(QString::fromStdString(m_path));
    const QImage picture = ResourcePicture::Load(m_path);
    // A file that cannot be read at this moment leaves the last picture up and is not counted.
    if (picture.isNull()) return;
    m_picture->setPixmap(QPixmap::fromImage(picture));
    ++m_reloads;
}
