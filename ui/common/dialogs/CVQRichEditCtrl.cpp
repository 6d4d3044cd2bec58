#include "ui/common/dialogs/CVQRichEditCtrl.h"

#include <QMimeData>

namespace Ravlin5 {

CVQRichEditCtrl::CVQRichEditCtrl(QWidget* parent) : QTextEdit(parent) { setAcceptRichText(false); }

std::string CVQRichEditCtrl::FormatName(const QString& mimeType)
{
    const QString type = mimeType.trimmed();
    if (type == QLatin1String("text/plain") || type.startsWith(QLatin1String("text/plain;"))) return "Text";
    if (type == QLatin1String("text/rtf") || type == QLatin1String("application/rtf")) return "Rich Text Format";
    if (type == QLatin1String("text/html")) return "HTML Format";
    return std::string();
}

bool CVQRichEditCtrl::canInsertFromMimeData(const QMimeData* source) const
{
    if (!m_restricted) return QTextEdit::canInsertFromMimeData(source);
    // Only formats of the accepted names, and only plain text can be
    // pasted from them here.
    return source != nullptr && source->hasText() && m_accepted.count(FormatName(QStringLiteral("text/plain"))) != 0;
}

void CVQRichEditCtrl::insertFromMimeData(const QMimeData* source)
{
    if (!m_restricted) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    if (canInsertFromMimeData(source)) textCursor().insertText(source->text());
}

}  // namespace Ravlin5
