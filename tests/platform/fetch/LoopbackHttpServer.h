// A small HTTP server on 127.0.0.1 with an ephemeral port for the fetch
// tests: each path has a scripted answer (the raw bytes sent back, or a
// stall that keeps the connection open and silent). It runs on its own
// thread from construction to destruction.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackHttpServer {
public:
    struct Answer {
        std::string raw;     // status line, headers and body
        bool stall = false;  // send nothing, keep the connection open
        // Offsets where the answer is cut into separate sends, 30 ms apart,
        // so that the client reads them apart.
        std::vector<std::size_t> splits = {};
        // After the answer the connection stays open and silent (a stream
        // that never ends).
        bool keepOpen = false;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();

    void Script(const std::string& path, Answer answer);
    int Port() const { return m_port; }
    std::string Url(const std::string& path) const;
    // A response with the status, content type and body.
    static std::string Response(int status, const std::string& type, const std::string& body,
                                const std::string& extraHeaders = "");

    // Holds every answer back (stalls aside) until ReleaseAnswers, or for a
    // minute at most: a caller that comes back while the server still holds
    // did not wait for the server.
    void HoldAnswers();
    void ReleaseAnswers();
    // True while answers are held: not released and the minute not over.
    bool Holding();
    // Runs the call while the server holds its answers, then releases them:
    // true when the server still held as the call came back (the call did
    // not wait for an answer).
    bool CameBackWhileHeld(const std::function<void()>& call);

private:
    void Serve();
    void Handle(int client);

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_holding = false;
    std::map<std::string, Answer> m_answers;
    std::vector<int> m_stalled;
    std::thread m_thread;
};
