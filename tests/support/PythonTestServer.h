// A server written in Python that a test starts and stops itself: the
// script is run with the first Python 3 interpreter found that can import
// the modules it needs; it must print "PORT <n>" (its ephemeral port on
// 127.0.0.1) on its first output line. The server is stopped (by its
// process id) when the object goes.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace RavlinTestSupport {

class PythonTestServer {
public:
    // The interpreter that imports every module, else empty; *anyPython
    // tells whether any Python 3 interpreter is there at all.
    static std::string FindPython(const std::vector<std::string>& modules, bool* anyPython);

    // Runs the script file with the arguments; Port() is 0 when it did not
    // report a port within the time limit (what it printed is in Log(), its error output in the script's name + ".log").
    PythonTestServer(const std::string& python, const std::string& script, const std::vector<std::string>& args);
    ~PythonTestServer();
    PythonTestServer(const PythonTestServer&) = delete;
    PythonTestServer& operator=(const PythonTestServer&) = delete;

    int Port() const { return m_port; }
    const std::string& Log() const { return m_log; }

private:
    pid_t m_pid = -1;
    int m_port = 0;
    int m_output = -1;  // the script's standard output
    std::string m_log;
};

}  // namespace RavlinTestSupport
