#include "XModemBridge.h"

#include "LegacyBus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>
#include <vector>

extern char** environ;

namespace PanelSim {

namespace {

// The commands after which a legacy device takes a file, and the texts
// after which it sends one.
bool IsLoadCommand(const std::string& text)
{
    static const char* const kCommands[] = {"LOAD", "BLOAD", "DFLASH", "BFLASH", "#(13)", "#(15)"};
    for (const char* command : kCommands)
        if (text == command) return true;
    return text.rfind("SFLASH", 0) == 0 && text.size() > 6;
}

bool IsSendText(const std::string& text) { return text == "SEND" || text == "#(14)"; }

std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == '\0')) text.pop_back();
    return text;
}

}  // namespace

bool ParseXModemDevice(const std::string& text, SXModemDeviceOption* option, std::string* error)
{
    const std::size_t first = text.find(':');
    const std::size_t second = first == std::string::npos ? std::string::npos : text.find(':', first + 1);
    if (second == std::string::npos) {
        *error = "--xmodem-device takes N:rx:PATH or N:sx:PATH";
        return false;
    }
    char* end = nullptr;
    const unsigned long number = std::strtoul(text.c_str(), &end, 10);
    const std::string role = text.substr(first + 1, second - first - 1);
    const std::string path = text.substr(second + 1);
    if (end != text.c_str() + first || number > 0xFFFF || (role != "rx" && role != "sx")) {
        *error = "--xmodem-device takes a device number up to 65535 and rx or sx";
        return false;
    }
    const std::size_t slash = path.find_last_of('/');
    option->number = static_cast<std::uint16_t>(number);
    option->receives = role == "rx";
    option->folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    option->name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (option->name.empty() || option->name == "." || option->name == ".." || option->name[0] == '-') {
        *error = "--xmodem-device needs a file name after the folder";
        return false;
    }
    return true;
}

CXModemBridge::CXModemBridge(const SXModemDeviceOption& option, unsigned lineRate, SDescriptorWatch watch)
    : m_option(option), m_lineRate(lineRate), m_watch(std::move(watch))
{
}

CXModemBridge::~CXModemBridge()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    if (m_pidFd >= 0) {
        m_watch.remove(m_pidFd);
        close(m_pidFd);
    }
    if (m_answers >= 0) {
        m_watch.remove(m_answers);
        close(m_answers);
    }
    if (m_master >= 0) close(m_master);
    if (m_slaveKeep >= 0) close(m_slaveKeep);
}

bool CXModemBridge::Open()
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) return false;
    const char* name = ptsname(m_master);
    if (!name) return false;
    m_slavePath = name;
    // Raw from the start: no echo, no line editing, no CR/NL translation
    // of the bytes before the program sets its own mode.
    m_slaveKeep = open(m_slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slaveKeep < 0) return false;
    termios settings;
    if (tcgetattr(m_slaveKeep, &settings) == 0) {
        cfmakeraw(&settings);
        tcsetattr(m_slaveKeep, TCSANOW, &settings);
    }
    LogLegacy("xmodem-device %u %s %s", m_option.number, m_option.receives ? "rx" : "sx", m_slavePath.c_str());
    return true;
}

bool CXModemBridge::Start()
{
    if (m_pid > 0 || m_master < 0) return false;
    std::vector<std::string> args;
    if (m_option.receives)
        args = {"rx", "-c", "-b", m_option.name};
    else
        // A receiver of this bus wants the end three times: each unanswered
        // EOT is sent again after a second (lrzsz waits ten by default).
        args = {"sx", "-b", "-t", "10", m_option.name};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The program's answers go through a pipe, not back through the
    // terminal: lrzsz flushes its terminal both ways as it ends, which would
    // drop a last answer (the ACK of the end) not yet read from the master.
    int answers[2];
    if (pipe2(answers, O_CLOEXEC) != 0) return false;
    // Bytes an earlier program left unread are not this one's.
    tcflush(m_slaveKeep, TCIFLUSH);
    const std::string log = m_option.folder + "/" + m_option.name + (m_option.receives ? ".rx.log" : ".sx.log");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // lrzsz takes plain names only: it runs in the file's folder.
    posix_spawn_file_actions_addchdir_np(&actions, m_option.folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, m_slavePath.c_str(), O_RDWR | O_NOCTTY, 0);
    posix_spawn_file_actions_adddup2(&actions, answers[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int rc = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(answers[1]);
    if (rc != 0) {
        close(answers[0]);
        m_pid = -1;
        LogLegacy("xmodem-start-failed %u %s", m_option.number, args[0].c_str());
        return false;
    }
    m_answers = answers[0];
    fcntl(m_answers, F_SETFL, fcntl(m_answers, F_GETFL) | O_NONBLOCK);
    m_watch.add(m_answers, [this] { OnAnswers(); });
    // The end of the program is an event of the loop like any other.
    m_pidFd = static_cast<int>(syscall(SYS_pidfd_open, m_pid, 0));
    if (m_pidFd >= 0) m_watch.add(m_pidFd, [this] { OnProgramEnded(); });
    LogLegacy("xmodem-start %u %s pid=%d", m_option.number, args[0].c_str(), static_cast<int>(m_pid));
    return true;
}

bool CXModemBridge::StartsOnText(const std::string& line) const
{
    return m_option.receives ? IsLoadCommand(line) : IsSendText(line);
}

void CXModemBridge::OnCommand(const std::string& text)
{
    if (m_pid <= 0 && StartsOnText(Trimmed(text))) Start();
}

void CXModemBridge::Feed(const std::uint8_t* bytes, std::size_t length)
{
    Pace(m_toDeviceFree, length);
    std::size_t at = 0;
    while (m_pid <= 0 && at < length) {
        // The device reads its commands until its program runs.
        const std::uint8_t byte = bytes[at++];
        if (byte == '\r' || byte == '\n') {
            const std::string line = m_text;
            m_text.clear();
            if (StartsOnText(line)) Start();
        } else if (byte == 0x1B) {
            m_text.clear();
        } else if (m_text.size() < 64) {
            m_text.push_back(static_cast<char>(byte));
        }
    }
    if (m_pid > 0 && at < length) WriteTerminal(bytes + at, length - at);
}

void CXModemBridge::WriteTerminal(const std::uint8_t* bytes, std::size_t length)
{
    std::size_t done = 0;
    while (done < length) {
        const ssize_t put = write(m_master, bytes + done, length - done);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
            continue;
        }
        if (put < 0 && errno != EAGAIN && errno != EINTR) return;
        // A program that stopped reading gets its bytes dropped, not the loop stuck.
        pollfd waiting{m_master, POLLOUT, 0};
        if (poll(&waiting, 1, 1000) <= 0) {
            LogLegacy("xmodem-line-full %u dropped=%zu", m_option.number, length - done);
            return;
        }
    }
}

void CXModemBridge::OnAnswers()
{
    std::uint8_t buffer[4096];
    while (m_answers >= 0) {
        const ssize_t got = read(m_answers, buffer, sizeof buffer);
        if (got == 0) {
            // The program closed its output: it ended, or is ending.
            m_watch.remove(m_answers);
            close(m_answers);
            m_answers = -1;
            return;
        }
        if (got < 0) return;
        Pace(m_fromDeviceFree, static_cast<std::size_t>(got));
        Emit(Bytes(buffer, buffer + got));
        if (got < static_cast<ssize_t>(sizeof buffer)) return;
    }
}

void CXModemBridge::OnProgramEnded()
{
    // What the program wrote before it ended still goes out.
    OnAnswers();
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) != m_pid) return;
    m_watch.remove(m_pidFd);
    close(m_pidFd);
    m_pidFd = -1;
    m_pid = -1;
    m_text.clear();
    LogLegacy("xmodem-exit %u %d", m_option.number, WIFEXITED(status) ? WEXITSTATUS(status) : 128);
}

void CXModemBridge::Pace(std::chrono::steady_clock::time_point& free, std::size_t count) const
{
    if (m_lineRate == 0 || count == 0) return;
    const auto now = std::chrono::steady_clock::now();
    free = std::max(free, now) + std::chrono::nanoseconds(static_cast<long long>(count) * 10'000'000'000LL / m_lineRate);
    // A sleep wakes late by up to a scheduling delay: the last stretch is
    // waited out awake, so that a byte leaves when the line has carried it.
    constexpr auto kAwake = std::chrono::microseconds(500);
    if (free - now > kAwake) std::this_thread::sleep_until(free - kAwake);
    while (std::chrono::steady_clock::now() < free) {
    }
}

}  // namespace PanelSim
