// The program's help window: the help (HTML pages beside the program, a
// contents page and one page per topic) shown in a browser of its own,
// with its contents and the topic of a help request. Links between the
// help's pages stay inside the window; links to anything else are not
// followed.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QTextBrowser;

class CHelpWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Ravlin5 Help";

    explicit CHelpWindow(QWidget* parent = nullptr);

    // Shows the help file's contents page; false (with the reason in the
    // window) when the file cannot be read.
    bool ShowContents(const QString& helpFile);
    // Shows the page of a topic number: "topic<number>.html" beside the
    // help file, the help file's contents when the topic has no page.
    bool ShowTopic(const QString& helpFile, unsigned topic);
    // The page of a topic beside the help file.
    static QString TopicFile(const QString& helpFile, unsigned topic);

    QTextBrowser* Browser() const { return m_browser; }
    // The topic asked for last; 0 after the contents.
    unsigned ShownTopic() const { return m_topic; }
    // The reason the last request failed; empty after a success.
    QString ErrorText() const;

private:
    bool Load(const QString& helpFile);

    QTextBrowser* m_browser = nullptr;
    QLabel* m_error = nullptr;
    unsigned m_topic = 0;
};
