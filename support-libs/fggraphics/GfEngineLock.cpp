/*
 * Opens both named mutexes together on the first call, whichever is asked for, and from then on
 * answers references to the same two objects.
 */
#include "support-libs/fggraphics/GfEngineLock.h"

namespace {

Threading::CMutex* Open(const char* name)
{
    auto* mutex = new Threading::CMutex;
    mutex->Create(nullptr, false, name);
    return mutex;
}

}  // namespace

Threading::CMutex& GfEngineMutexObject(GfEngineMutex which)
{
    static Threading::CMutex* const library = Open("GfFontEngLibrary");
    static Threading::CMutex* const map = Open("GfFontEngMap");
    return which == GfEngineMutex::Library ? *library : *map;
}
