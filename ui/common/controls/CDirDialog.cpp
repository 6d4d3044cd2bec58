#include "ui/common/controls/CDirDialog.h"

#include "platform/TextCodec.h"

#include <QDir>
#include <QFileDialog>

namespace {

// Paths stay in the file system's own encoding; the title is program text.
QString Path(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

bool CDirDialog::DoBrowse(QWidget* owner)
{
    try {
        const QString title =
            m_title.empty() ? QStringLiteral("Open") : QString::fromStdString(TextCodec::Cp1252ToUtf8(m_title));
        QString start = Path(m_initialDir);
        // A start outside the root folder begins at the root.
        if (!m_rootDir.empty() && !QDir::cleanPath(start).startsWith(QDir::cleanPath(Path(m_rootDir))))
            start = Path(m_rootDir);
        const QString chosen =
            QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
        if (chosen.isEmpty()) return false;
        const std::string path = QDir::toNativeSeparators(chosen).toStdString();
        if (path.empty() || path.size() > kMaxText) return false;
        m_path = path;
        return true;
    } catch (...) {
        return false;
    }
}
