// A list that, while it has no rows, shows a short text centred in it
// (word-wrapped, centred both ways) instead of an empty white box.
#pragma once

#include <QTreeWidget>

#include <string>

class CEmptyListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    // Inset of the text from every side of the list's area.
    static constexpr int kInset = 8;

    using QTreeWidget::QTreeWidget;

    // Windows-1252 text, drawn at the next paint.
    void SetEmptyText(const std::string& text);
    const std::string& EmptyText() const { return m_emptyText; }
    // Where the text goes in an area of that size: inset, wrapped to the
    // inset width and centred as a block; empty when nothing is drawn.
    QRect EmptyTextRect(const QRect& area) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string m_emptyText;
    QString m_shownText;  // the same text as the painter takes it
};
