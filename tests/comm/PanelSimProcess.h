// The controller emulator as a child process of a test: started with the
// test's options, its port (and pseudo-terminal) read back, commands sent
// on its standard input, its event log read, and stopped with the test.
#pragma once

#include "support/ScopedTempFolder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves the declaration of environ to the program; it is passed on so that the child
// inherits the test's environment.
extern char** environ;

namespace CommTest {

// Owns the child, the write end of its input pipe and the folder with its files, hence no copies.
// The constructor blocks until the emulator has written its files or the wait runs out, and it
// reports failure through Started() rather than by throwing.
class PanelSimProcess {
    // 1200 * 25 ms is 30 seconds for one waiting loop.
    static constexpr int kStartRounds = 1200;  // of 25 ms

public:
    explicit PanelSimProcess(std::vector<std::string> options, bool serial = false)
    {
        std::vector<std::string> args = {RVL_PANELSIM_PATH, "--port-file", m_folder.File("port"),
                                         "--log", m_folder.File("log")};
        if (serial) {
            args.push_back("--serial");
            args.push_back("--serial-file");
            args.push_back(m_folder.File("serial"));
        }
        args.insert(args.end(), options.begin(), options.end());
        // The pointers refer to the strings inside args, so args must not change from here until
        // the spawn. The list has to end with a null pointer.
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        int input[2];
        // Close-on-exec keeps the child from inheriting the write end, which would stop it from
        // ever seeing end of input. The copy made on its standard input by adddup2 stays open.
        if (pipe2(input, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        // posix_spawn returns an error number and may leave the pid unspecified on failure, so it
        // is set back to -1.
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        m_input = input[1];
        const std::string wanted = serial ? m_folder.File("serial") : m_folder.File("port");
        // A loaded machine may take seconds to start the emulator.
        for (int round = 0; round < kStartRounds && !RavlinTestSupport::FileExists(wanted); ++round)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        // With serial the loop above waited for the other file, so the port file may still be to
        // come.
        for (int round = 0; round < kStartRounds && !RavlinTestSupport::FileExists(m_folder.File("port")); ++round)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        // Text without a number gives 0, which Started() takes as not started.
        m_port = std::atoi(RavlinTestSupport::ReadTextFile(m_folder.File("port")).c_str());
        if (serial) {
            m_serial = RavlinTestSupport::ReadTextFile(m_folder.File("serial"));
            while (!m_serial.empty() && (m_serial.back() == '\n' || m_serial.back() == '\r')) m_serial.pop_back();
        }
    }
    // Asks first and forces later: the quit command, then end of input, then 100 * 20 ms for the
    // child to leave, then SIGKILL. m_folder is destroyed after this body, so a started child has
    // ended by then.
    ~PanelSimProcess()
    {
        Command("quit");
        if (m_input >= 0) close(m_input);
        if (m_pid > 0) {
            int status = 0;
            for (int round = 0; round < 100; ++round) {
                // WNOHANG returns 0 while the child still runs. Once its pid is returned it has
                // been reaped, and the pid must not be signalled any more because the system may
                // reuse it.
                if (waitpid(m_pid, &status, WNOHANG) == m_pid) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            kill(m_pid, SIGKILL);
            // Reaps the killed child so that no zombie is left behind.
            waitpid(m_pid, &status, 0);
        }
    }
    PanelSimProcess(const PanelSimProcess&) = delete;
    PanelSimProcess& operator=(const PanelSimProcess&) = delete;

    bool Started() const { return m_pid > 0 && m_port > 0; }
    int Port() const { return m_port; }
    const std::string& SerialPath() const { return m_serial; }
    // The child's process id (tests stop only their own emulator).
    pid_t Pid() const { return m_pid; }

    void Command(const std::string& line)
    {
        if (m_input < 0) return;
        const std::string text = line + "\n";
        // The result is dropped on purpose; whether a command took effect is seen in the log, for
        // instance through WaitFor().
        [[maybe_unused]] ssize_t ignored = write(m_input, text.data(), text.size());
    }

    std::vector<std::string> Log() const
    {
        std::vector<std::string> lines;
        // Reads the whole file again on each call, so counts run from the emulator's start. To
        // wait for a second event of one kind, pass atLeast = 2.
        std::istringstream in(RavlinTestSupport::ReadTextFile(m_folder.File("log")));
        std::string line;
        while (std::getline(in, line)) lines.push_back(line);
        return lines;
    }
    // Lines that start with prefix and hold every one of the parts.
    int Count(const std::string& prefix, const std::vector<std::string>& parts = {}) const
    {
        int count = 0;
        for (const std::string& line : Log()) {
            // Searching backwards from position 0 can match at the start only, which makes this a
            // prefix test.
            if (line.rfind(prefix, 0) != 0) continue;
            bool all = true;
            for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
            count += all ? 1 : 0;
        }
        return count;
    }
    // Waits for what must come: as long as a loaded run may need.
    bool WaitFor(const std::string& prefix, const std::vector<std::string>& parts = {}, int atLeast = 1,
                 int milliseconds = 30000) const
    {
        // Counts the sleeps alone, so the time spent reading the log comes on top of the limit.
        for (int waited = 0; waited < milliseconds; waited += 10) {
            if (Count(prefix, parts) >= atLeast) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // One more look after the last sleep, and the only one when milliseconds is 0.
        return Count(prefix, parts) >= atLeast;
    }

private:
    RavlinTestSupport::ScopedTempFolder m_folder;
    pid_t m_pid = -1;
    int m_input = -1;
    int m_port = 0;
    std::string m_serial;
};

}  // namespace CommTest
