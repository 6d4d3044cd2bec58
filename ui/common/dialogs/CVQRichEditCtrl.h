// A rich edit box that can restrict Ctrl+V to a list of clipboard formats,
// by their names: "Rich Text Format" and "Text". The restriction is off
// unless switched on.
#pragma once

#include <QTextEdit>

#include <set>
#include <string>

namespace Ravlin5 {

class CVQRichEditCtrl : public QTextEdit {
    Q_OBJECT
public:
    explicit CVQRichEditCtrl(QWidget* parent = nullptr);

    void SetRestricted(bool on) { m_restricted = on; }
    bool IsRestricted() const { return m_restricted; }
    const std::set<std::string>& AcceptedFormats() const { return m_accepted; }
    // The clipboard format name of a MIME type, empty for one without a name.
    static std::string FormatName(const QString& mimeType);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    std::set<std::string> m_accepted{"Rich Text Format", "Text"};
    bool m_restricted = false;
};

}  // namespace Ravlin5
