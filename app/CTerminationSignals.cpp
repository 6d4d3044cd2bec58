/*
 * Turns SIGTERM and SIGINT into calls made from the Qt event loop. Install makes a pipe and then
 * puts OnSignal in place; OnSignal writes the signal's number into the pipe, and the notifier on
 * the read end runs OnReadable, which passes it to m_handler. The variables at file level belong
 * to the whole process, so one object at a time can hold the signals.
 */
#include "app/CTerminationSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};

// Read by the handler: only what a signal handler may touch.
volatile std::sig_atomic_t g_writeFd = -1;
volatile std::sig_atomic_t g_pending = 0;
std::atomic<bool> g_taken{false};
struct sigaction g_previous[2];

void OnSignal(int signal)
{
    if (g_pending != 0) {
        // Asked twice: the default action ends the process now.
        std::signal(signal, SIG_DFL);
        // The signal is blocked while its handler runs, so the raised one is delivered after the
        // return and meets the default action.
        std::raise(signal);
        return;
    }
    g_pending = 1;
    // write may change errno under the code that was interrupted.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (g_writeFd >= 0) (void)::write(g_writeFd, &byte, 1);
    errno = saved;
}

}  // namespace

CTerminationSignals::CTerminationSignals() = default;

CTerminationSignals::~CTerminationSignals()
{
    if (m_installed) {
        // The old actions come back before the pipe closes, so OnSignal cannot write to a closed
        // descriptor.
        for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
        g_writeFd = -1;
        g_pending = 0;
        g_taken = false;
    }
    m_notifier.reset();
    if (m_read >= 0) ::close(m_read);
    if (m_write >= 0) ::close(m_write);
}

bool CTerminationSignals::Install()
{
    if (m_installed || g_taken.exchange(true)) return false;
    int fds[2];
    // Non-blocking ends keep the handler from stalling on a full pipe and let the loop in
    // OnReadable stop once the pipe is empty.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_taken = false;
        return false;
    }
    m_read = fds[0];
    m_write = fds[1];
    g_writeFd = m_write;
    g_pending = 0;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &g_previous[i]);
    m_installed = true;
    m_notifier = std::make_unique<QSocketNotifier>(m_read, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { OnReadable(); });
    return true;
}

void CTerminationSignals::OnReadable()
{
    unsigned char byte = 0;
    while (::read(m_read, &byte, 1) == 1) {
        if (m_handler) m_handler(byte);
    }
}
