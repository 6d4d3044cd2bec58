/*
 * Keeps two callbacks in function-local statics; each setter overwrites one, and its notify call
 * runs it synchronously.
 */
#include "model/hosts/FontNotifications.h"

#include <utility>

namespace {

FontNotification& FontSetChanged()
{
    // Built on first use, so a static initialiser elsewhere can already register.
    static FontNotification notice;
    return notice;
}

FontNotification& FontsReplaced()
{
    static FontNotification notice;
    return notice;
}

}  // namespace

void SetFontSetChangedNotification(FontNotification notice) { FontSetChanged() = std::move(notice); }
void SetFontsReplacedNotification(FontNotification notice) { FontsReplaced() = std::move(notice); }

void NotifyFontSetChanged()
{
    if (FontSetChanged()) FontSetChanged()();
}

void NotifyFontsReplaced()
{
    if (FontsReplaced()) FontsReplaced()();
}
