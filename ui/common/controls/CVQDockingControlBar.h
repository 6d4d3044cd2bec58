// The common base of the program's docking panes: a dock widget that can be
// told to repaint itself at once, and whose content may be made only when
// the pane is first shown.
#pragma once

#include <QDockWidget>

#include <functional>

namespace Ravlin5 {

class CVQDockingControlBar : public QDockWidget {
    Q_OBJECT
public:
    using ContentMaker = std::function<QWidget*(QDockWidget* pane)>;

    explicit CVQDockingControlBar(const QString& title, QWidget* parent = nullptr);

    // When the pane's window exists: repaints the whole pane now and gives
    // nonzero; 0 (and nothing done) while it has no window.
    virtual int Repaint();

    // The pane's content is made by the maker (as a child of the pane) just
    // before the pane is first shown, or when MakeContent is called first;
    // until then the pane holds an empty widget, which the content replaces.
    // A pane that is already shown makes it at once.
    void SetContentMaker(ContentMaker maker);
    // Makes the content if it is still to be made.
    void MakeContent();
    // Whether the content is still to be made.
    bool HasContentToMake() const { return static_cast<bool>(m_maker); }

    // The content is made before the pane shows.
    void setVisible(bool visible) override;

private:
    ContentMaker m_maker;
};

}  // namespace Ravlin5
