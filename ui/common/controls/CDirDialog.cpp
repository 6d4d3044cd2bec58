#include "ui/common/controls/CDirDialog.h"

#include "platform/TextCodec.h"

#include <QDir>
#include <QFileDialog>

namespace {

QString Wide(const std::string& text) { return QString::fromStdString(TextCodec::Cp1252ToUtf8(text)); }

}  // namespace

bool CDirDialog::DoBrowse(QWidget* owner)
{
    try {
        const QString title = m_title.empty() ? QStringLiteral("Open") : Wide(m_title);
        QString start = Wide(m_initialDir);
        // A start outside the root folder begins at the root.
        if (!m_rootDir.empty() && !QDir::cleanPath(start).startsWith(QDir::cleanPath(Wide(m_rootDir))))
            start = Wide(m_rootDir);
        const QString chosen =
            QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
        if (chosen.isEmpty()) return false;
        const std::string path = TextCodec::Utf8ToCp1252(QDir::toNativeSeparators(chosen).toStdString());
        if (path.empty() || path.size() > kMaxText) return false;
        m_path = path;
        return true;
    } catch (...) {
        return false;
    }
}
