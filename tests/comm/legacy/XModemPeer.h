// lrzsz's sx or rx as the independent XModem peer of a test: socat makes a
// pseudo-terminal pair, the peer runs on one end with its standard input
// and output on it, and the test reads and writes the other end.
#pragma once

#include "support/ScopedTempFolder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace CommTest {

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { Stop(); }

    // lrzsz refuses paths with folders: the peer runs in its folder (cwd).
    bool Start(const std::vector<std::string>& args, const std::string& inOut = {}, const std::string& log = {},
               const std::string& cwd = {})
    {
        std::vector<std::string> copy = args;
        std::vector<char*> argv;
        for (std::string& arg : copy) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
        if (!inOut.empty()) {
            posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inOut.c_str(), O_RDWR | O_NOCTTY, 0);
            posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
        }
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.empty() ? "/dev/null" : log.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int rc = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) m_pid = -1;
        return m_pid > 0;
    }
    // The exit status, or -1 when it did not end within the time.
    int Wait(std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (m_pid > 0) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            if (std::chrono::steady_clock::now() >= end) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }
    void Stop()
    {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

// Two linked pseudo-terminals, raw, from socat: "a" for the test, "b" for
// the peer.
class PtyPair {
public:
    PtyPair()
    {
        const std::string a = "pty,raw,echo=0,link=" + m_folder.File("a");
        const std::string b = "pty,raw,echo=0,link=" + m_folder.File("b");
        if (!m_socat.Start({"socat", a, b})) return;
        for (int round = 0; round < 400; ++round) {
            if (RavlinTestSupport::FileExists(m_folder.File("a")) && RavlinTestSupport::FileExists(m_folder.File("b")))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        m_fd = ::open(m_folder.File("a").c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    }
    ~PtyPair()
    {
        if (m_fd >= 0) ::close(m_fd);
        m_socat.Stop();
    }
    bool Ready() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    std::string PeerPath() const { return m_folder.File("b"); }
    std::string File(const std::string& name) const { return m_folder.File(name); }
    const std::string& Folder() const { return m_folder.Path(); }

    void Write(const std::uint8_t* bytes, std::size_t count)
    {
        std::size_t done = 0;
        while (done < count) {
            const ssize_t put = ::write(m_fd, bytes + done, count - done);
            if (put > 0) {
                done += static_cast<std::size_t>(put);
            } else {
                pollfd waiting{m_fd, POLLOUT, 0};
                ::poll(&waiting, 1, 50);
            }
        }
    }
    // Bytes that arrived within the wait; empty when none.
    std::vector<std::uint8_t> Read(int waitMs)
    {
        pollfd waiting{m_fd, POLLIN, 0};
        std::vector<std::uint8_t> bytes;
        if (::poll(&waiting, 1, waitMs) <= 0) return bytes;
        std::uint8_t buffer[4096];
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got > 0) bytes.assign(buffer, buffer + got);
        return bytes;
    }

private:
    RavlinTestSupport::ScopedTempFolder m_folder;
    ChildProcess m_socat;
    int m_fd = -1;
};

}  // namespace CommTest
