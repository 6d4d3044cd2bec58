/*
 * Shows local help pages in a text browser, with a label above it for the reason when a page
 * cannot be read. ShowContents and ShowTopic choose the page and Load opens it, while a clicked
 * link goes through its own check and then straight to the browser.
 */
#include "ui/common/dialogs/CHelpWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

CHelpWindow::CHelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QString::fromLatin1(kCaption));
    setObjectName(QStringLiteral("HelpWindow"));
    auto* layout = new QVBoxLayout(this);
    m_error = new QLabel(this);
    m_error->setWordWrap(true);
    m_error->hide();
    layout->addWidget(m_error);
    m_browser = new QTextBrowser(this);
    // Only the help's own local pages are opened, inside the window.
    m_browser->setOpenExternalLinks(false);
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        // A link is resolved against the shown page, so "topic5.html" means the file beside it.
        const QUrl target = m_browser->source().resolved(link);
        if (!target.isLocalFile()) return;
        const QFileInfo file(target.toLocalFile());
        const QFileInfo current(m_browser->source().toLocalFile());
        // Files in another folder, subfolders included, and missing files are ignored. An anchor
        // within a page passes, since the file path leaves it out and the target keeps it.
        if (file.absolutePath() != current.absolutePath() || !file.isFile()) return;
        m_browser->setSource(target);
    });
    layout->addWidget(m_browser, 1);
    resize(720, 560);
}

bool CHelpWindow::Load(const QString& helpFile)
{
    const QFileInfo file(helpFile);
    if (!file.isFile() || !file.isReadable()) {
        m_error->setText(QStringLiteral("The help file \"%1\" could not be opened.").arg(helpFile));
        m_error->show();
        m_browser->clear();
        return false;
    }
    m_error->clear();
    m_error->hide();
    const QUrl url = QUrl::fromLocalFile(file.absoluteFilePath());
    // Setting the same address again would not read the file anew, so a page that is already the
    // source is reloaded.
    if (m_browser->source() != url)
        m_browser->setSource(url);
    else
        m_browser->reload();
    return true;
}

bool CHelpWindow::ShowContents(const QString& helpFile)
{
    m_topic = 0;
    const bool loaded = Load(helpFile);
    if (loaded) m_browser->scrollToAnchor(QStringLiteral("contents"));
    return loaded;
}

// For "/app/help/index.html" and topic 7 this gives "/app/help/topic7.html". The file need not
// exist.
QString CHelpWindow::TopicFile(const QString& helpFile, unsigned topic)
{
    return QFileInfo(helpFile).absoluteDir().filePath(QStringLiteral("topic%1.html").arg(topic));
}

bool CHelpWindow::ShowTopic(const QString& helpFile, unsigned topic)
{
    m_topic = topic;
    // A topic without a page of its own: the contents.
    const QString page = TopicFile(helpFile, topic);
    if (!QFileInfo(page).isFile()) {
        const bool shown = ShowContents(helpFile);
        // ShowContents has set the topic to 0, so the requested number is stored again.
        m_topic = topic;
        return shown;
    }
    return Load(page);
}

QString CHelpWindow::ErrorText() const { return m_error->text(); }
