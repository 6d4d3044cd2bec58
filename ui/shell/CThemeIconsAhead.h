// Icons of the icon theme looked up ahead on a worker thread while the main
// thread builds the window: the first lookups parse the themes' index files
// and probe their folders, which the toolbars' layout would otherwise wait
// for when it first asks whether their icons are null. Qt's icon loader
// keeps its state without locks, so the main thread makes no theme lookup
// of its own (no theme icon, no standard icon of the style) until it has
// waited for the worker: Take() and Wait() come first. The theme (its name,
// fallback and search paths) is set before Start() and not changed while
// the worker runs.
#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <thread>

class CThemeIconsAhead {
public:
    using Lookup = std::function<QIcon(const QString& name)>;

    // The process's one store.
    static CThemeIconsAhead& Instance();
    ~CThemeIconsAhead();
    CThemeIconsAhead(const CThemeIconsAhead&) = delete;
    CThemeIconsAhead& operator=(const CThemeIconsAhead&) = delete;

    // Starts looking up each name with the lookup on a worker, after
    // waiting for an earlier start; then the worker runs the work given
    // (if any), which Wait() and Take() wait for too. Without a thread
    // nothing is looked up ahead and the work is not run.
    void Start(const QStringList& names, Lookup lookup, std::function<void()> then = {});
    // Waits for the worker, then gives the icon looked up ahead for the name:
    // false when it was not looked up ahead.
    bool Take(const QString& name, QIcon* icon);
    // Waits until the worker has ended; the main thread may then use the
    // theme again. The icons looked up stay to be taken.
    void Wait();

private:
    CThemeIconsAhead() = default;

    std::thread m_worker;
    std::map<QString, QIcon> m_icons;  // written by the worker until joined
};
