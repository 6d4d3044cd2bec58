// The font engine's two named mutexes, "GfFontEngLibrary" (the font
// library and the shared faces) and "GfFontEngMap" (the id map), opened
// once for the process, and a scoped lock on one of them. Every glyph and
// every text takes them; opening the named object on each call cost as
// much as drawing the glyph. The objects are never destroyed, so that
// caches torn down at exit can still lock them.
#pragma once

#include "platform/threading/CMutex.h"

enum class GfEngineMutex { Library, Map };

Threading::CMutex& GfEngineMutexObject(GfEngineMutex which);

class GfEngineLock {
public:
    explicit GfEngineLock(GfEngineMutex which) : m_mutex(GfEngineMutexObject(which))
    {
        m_held = m_mutex.GetHandle() && m_mutex.Wait(Threading::INFINITE);
    }
    ~GfEngineLock()
    {
        if (m_held) m_mutex.Release();
    }
    GfEngineLock(const GfEngineLock&) = delete;
    GfEngineLock& operator=(const GfEngineLock&) = delete;

private:
    Threading::CMutex& m_mutex;
    bool m_held = false;
};
