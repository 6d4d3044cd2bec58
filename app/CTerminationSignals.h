// SIGTERM and SIGINT as a request to end the program the orderly way: the
// signal handler only writes the signal's number into a pipe, and the event
// loop hands it to the handler on the main thread. A second signal while the
// first is still being handled ends the program at once, as the signal's
// default action would. The previous actions come back on destruction.
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

class CTerminationSignals {
public:
    using Handler = std::function<void(int signal)>;

    CTerminationSignals();
    ~CTerminationSignals();
    CTerminationSignals(const CTerminationSignals&) = delete;
    CTerminationSignals& operator=(const CTerminationSignals&) = delete;

    // Takes over SIGTERM and SIGINT; false when the pipe cannot be made or
    // another object holds them already.
    bool Install();
    void SetHandler(Handler handler) { m_handler = std::move(handler); }

private:
    void OnReadable();

    int m_read = -1;
    int m_write = -1;
    bool m_installed = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
    Handler m_handler;
};
