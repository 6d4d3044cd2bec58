/*
 * Hands out style icons from a map filled on demand, and builds command buttons that draw on it.
 */
#include "ui/common/CStandardIcons.h"

#include <QApplication>
#include <QPushButton>

#include <map>
#include <memory>

namespace {

// Freed by the application object's clean-up, before the pictures' system goes.
std::unique_ptr<std::map<int, QIcon>>& Cache()
{
    static std::unique_ptr<std::map<int, QIcon>> cache;
    return cache;
}

void FreeCache() { Cache().reset(); }

}  // namespace

QIcon CStandardIcons::Get(QStyle::StandardPixmap picture)
{
    if (QApplication::instance() == nullptr) return {};
    auto& cache = Cache();
    if (!cache) {
        cache = std::make_unique<std::map<int, QIcon>>();
        // Registered each time the map is made anew, since Qt runs a post routine once. An
        // application object created later thus gets a fresh map and its own clean-up.
        qAddPostRoutine(FreeCache);
    }
    auto found = cache->find(static_cast<int>(picture));
    if (found != cache->end()) return found->second;
    QIcon icon = QApplication::style()->standardIcon(picture);
    cache->emplace(static_cast<int>(picture), icon);
    return icon;
}

QPushButton* CStandardIcons::CommandButton(const char* text, const char* name, QWidget* parent,
                                           QStyle::StandardPixmap icon)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    // SP_CustomBase stands for "no picture".
    if (icon != QStyle::SP_CustomBase) button->setIcon(Get(icon));
    button->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one.
    button->setAutoDefault(false);
    return button;
}
