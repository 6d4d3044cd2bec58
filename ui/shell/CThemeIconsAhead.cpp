#include "ui/shell/CThemeIconsAhead.h"

#include "platform/threading/WorkerCpu.h"

#include <exception>
#include <utility>

CThemeIconsAhead& CThemeIconsAhead::Instance()
{
    static CThemeIconsAhead store;
    return store;
}

CThemeIconsAhead::~CThemeIconsAhead() { Wait(); }

void CThemeIconsAhead::Start(const QStringList& names, Lookup lookup, std::function<void()> then)
{
    Wait();
    if (names.isEmpty() || !lookup) return;
    try {
        // Off the main thread's CPU, which it would otherwise take over.
        m_worker = Threading::StartOffCreatorCpu([this, names, lookup = std::move(lookup), then = std::move(then)] {
            try {
                for (const QString& name : names)
                    if (m_icons.count(name) == 0) m_icons.emplace(name, lookup(name));
                if (then) then();
            } catch (const std::exception&) {
                // The icons not found by then are looked up when first needed.
            }
        });
    } catch (const std::exception&) {
        // Without the worker each icon is looked up when it is first needed.
    }
}

bool CThemeIconsAhead::Take(const QString& name, QIcon* icon)
{
    Wait();
    const auto found = m_icons.find(name);
    if (found == m_icons.end()) return false;
    *icon = found->second;
    return true;
}

void CThemeIconsAhead::Wait()
{
    if (m_worker.joinable()) m_worker.join();
}
