/*
 * Answers HTTP requests on the loopback interface from a table of scripted bytes. The constructor
 * binds and listens before it starts the thread, so the port is known and connections queue up as
 * soon as the object exists. Serve accepts one connection at a time and Handle finishes with it
 * before the next, so an answer held back also delays those behind it. m_mutex guards the table
 * and the hold flag, while m_stalled belongs to the server thread until the destructor has joined
 * it.
 */
#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

LoopbackHttpServer::LoopbackHttpServer()
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listen, 16);
    socklen_t length = sizeof address;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    {
        // The flag is atomic, but it is set under the mutex so that Handle cannot test it, miss
        // the notification and then sleep out its minute.
        std::lock_guard guard(m_mutex);
        m_stop = true;
    }
    m_released.notify_all();
    m_thread.join();
    for (int fd : m_stalled) ::close(fd);
    ::close(m_listen);
}

void LoopbackHttpServer::Script(const std::string& path, Answer answer)
{
    std::lock_guard guard(m_mutex);
    m_answers[path] = std::move(answer);
}

void LoopbackHttpServer::HoldAnswers()
{
    std::lock_guard guard(m_mutex);
    m_holding = true;
}

void LoopbackHttpServer::ReleaseAnswers()
{
    {
        std::lock_guard guard(m_mutex);
        m_holding = false;
    }
    m_released.notify_all();
}

bool LoopbackHttpServer::Holding()
{
    std::lock_guard guard(m_mutex);
    return m_holding;
}

bool LoopbackHttpServer::CameBackWhileHeld(const std::function<void()>& call)
{
    HoldAnswers();
    call();
    const bool held = Holding();
    ReleaseAnswers();
    return held;
}

std::string LoopbackHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::string LoopbackHttpServer::Response(int status, const std::string& type, const std::string& body,
                                         const std::string& extraHeaders)
{
    // Each extra header must bring its own line break, since the blank line that ends the headers
    // follows directly.
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" + extraHeaders +
           "\r\n" + body;
}

void LoopbackHttpServer::Serve()
{
    while (!m_stop) {
        pollfd waiting{m_listen, POLLIN, 0};
        // The short wait lets the loop see m_stop even when no client ever connects.
        if (::poll(&waiting, 1, 50) <= 0) continue;
        const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) Handle(client);
    }
}

void LoopbackHttpServer::Handle(int client)
{
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd waiting{client, POLLIN, 0};
        if (::poll(&waiting, 1, 2000) <= 0) break;
        const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    // For "GET /ok.png HTTP/1.1" the spaces are at 3 and 11, so the path is the 7 characters from
    // 4. Without two spaces the path is empty.
    const std::size_t start = request.find(' ');
    const std::size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
    const std::string path = end == std::string::npos ? std::string() : request.substr(start + 1, end - start - 1);
    Answer answer;
    {
        std::lock_guard guard(m_mutex);
        auto found = m_answers.find(path);
        answer = found != m_answers.end() ? found->second : Answer{Response(404, "text/plain", "none"), false};
    }
    if (answer.stall) {
        m_stalled.push_back(client);
        return;
    }
    {
        std::unique_lock lock(m_mutex);
        if (!m_released.wait_for(lock, std::chrono::minutes(1), [this] { return !m_holding || m_stop; }))
            m_holding = false;  // held too long: the test went wrong, let it end
    }
    std::size_t sent = 0;
    std::vector<std::size_t> cuts = answer.splits;
    cuts.push_back(answer.raw.size());
    for (std::size_t cut : cuts) {
        // With 50 raw bytes and splits 10 and 20 the cuts are 10, 20 and 50, sent as 10, 10 and 30
        // bytes. Offsets beyond the answer or behind what was sent are skipped.
        if (cut > answer.raw.size() || cut < sent) continue;
        if (sent != 0) std::this_thread::sleep_for(std::chrono::milliseconds(30));
        while (sent < cut) {
            const ssize_t put = ::send(client, answer.raw.data() + sent, cut - sent, MSG_NOSIGNAL);
            if (put <= 0) break;
            sent += static_cast<std::size_t>(put);
        }
    }
    if (answer.keepOpen) {
        m_stalled.push_back(client);
        return;
    }
    ::shutdown(client, SHUT_WR);
    ::close(client);
}
