// The exception every failure of the communication layer carries: one text.
#pragma once

#include <exception>
#include <string>

namespace CommLink {

class CommLinkException : public std::exception {
public:
    CommLinkException() = default;
    explicit CommLinkException(const std::string& text) : m_text(text) {}
    explicit CommLinkException(const char* text) : m_text(text ? text : "") {}
    // Takes the text of another exception.
    explicit CommLinkException(const std::exception& other) : m_text(other.what()) {}
    CommLinkException(const CommLinkException&) = default;
    CommLinkException& operator=(const CommLinkException&) = default;

    const std::string& GetMessage() const { return m_text; }
    // Sets the text from a printf-style format (at most 4095 characters).
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    const char* what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};

}  // namespace CommLink
