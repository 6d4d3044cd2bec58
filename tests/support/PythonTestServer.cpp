/*
 * Starts a script as a child process with its standard output on a pipe, then reads that pipe
 * until a complete port line arrives, the output ends or ten seconds pass. FindPython is a
 * separate earlier step whose result the caller passes to the constructor. The child's id and the
 * pipe's read end stay with the object, and the destructor uses them to stop the script and clean
 * up.
 */
#include "support/PythonTestServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

extern char** environ;

namespace RavlinTestSupport {

namespace {

// Runs the program with the arguments and waits for it; its exit status.
int RunQuietly(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    // A child ended by a signal gives -1, so it can't pass for a clean exit.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::string PythonTestServer::FindPython(const std::vector<std::string>& modules, bool* anyPython)
{
    std::string imports = "import sys";
    for (const std::string& m : modules) imports += "; import " + m;
    bool any = false;
    std::string found;
    // The system's interpreter first: Debian's Python packages live there.
    for (const std::string& candidate : {std::string("/usr/bin/python3"), std::string("python3")}) {
        // This bare import tells a missing interpreter from one that merely lacks a module.
        if (RunQuietly({candidate, "-c", "import sys"}) != 0) continue;
        any = true;
        if (RunQuietly({candidate, "-c", imports}) == 0) {
            found = candidate;
            break;
        }
    }
    if (anyPython) *anyPython = any;
    return found;
}

PythonTestServer::PythonTestServer(const std::string& python, const std::string& script,
                                   const std::vector<std::string>& args)
{
    int out[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy that dup2 makes on descriptor
    // 1 doesn't carry the flag.
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    // Without -u Python would hold the port line in its buffer, since a pipe is not a terminal.
    std::vector<std::string> argv = {python, "-u", script};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (const std::string& a : argv) raw.push_back(const_cast<char*>(a.c_str()));
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // Error output (a server's log) goes to a file beside the script.
    const std::string logFile = script + ".log";
    posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int spawned = posix_spawnp(&m_pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        m_pid = -1;
        ::close(out[0]);
        return;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_port == 0 && std::chrono::steady_clock::now() < end) {
        pollfd waiting{out[0], POLLIN, 0};
        if (::poll(&waiting, 1, 100) <= 0) continue;
        char buffer[512];
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        // Zero means that no process holds the write end any more, so waiting longer is pointless.
        if (got <= 0) break;
        m_log.append(buffer, static_cast<std::size_t>(got));
        const std::size_t at = m_log.find("PORT ");
        // A read may stop inside the number: "PORT 80" then "81\n" must give 8081, hence the wait
        // for the newline.
        if (at != std::string::npos && m_log.find('\n', at) != std::string::npos)
            m_port = std::atoi(m_log.c_str() + at + 5);
    }
    m_output = out[0];
}

PythonTestServer::~PythonTestServer()
{
    // Passing -1 to kill would signal every process it may reach.
    if (m_pid <= 0) {
        if (m_output >= 0) ::close(m_output);
        return;
    }
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    if (m_output >= 0) ::close(m_output);
}

}  // namespace RavlinTestSupport
