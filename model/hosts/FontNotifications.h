// The two notices a project load gives once its fonts are read: "font set
// changed" when fonts were loaded for this process (the font engine reads
// its list of faces again) and "fonts replaced" when retired fonts were
// replaced by their successors (the application shell tells the user).
// Each is one callback registered at start-up; without one nothing is sent.
#pragma once

#include <functional>

using FontNotification = std::function<void()>;

// An empty function removes the registration.
void SetFontSetChangedNotification(FontNotification notice);
void SetFontsReplacedNotification(FontNotification notice);
void NotifyFontSetChanged();
void NotifyFontsReplaced();
