// A named mutex with a text that names its user (for traces). Objects made
// with the same name share one mutex across the process, so two objects in
// two threads exclude each other. Built on the stack around one operation:
// the destructor gives back what this object still holds.
#pragma once

#include "platform/threading/CMutex.h"

#include <string>

class CORVMutex {
public:
    CORVMutex(const char* text, bool initiallyOwned, const char* name, const void* securityAttributes);
    ~CORVMutex();
    CORVMutex(const CORVMutex&) = delete;
    CORVMutex& operator=(const CORVMutex&) = delete;

    // Waits for the mutex; true when it was obtained (also when a thread that
    // ended had left it held).
    bool Lock(unsigned long milliseconds = Threading::INFINITE);
    // Gives back one Lock of this object; false when it holds none.
    bool Unlock();

    const std::string& GetText() const { return m_text; }

private:
    std::string m_text;
    Threading::CMutex m_mutex;
    unsigned m_held = 0;
};
