// The program's product version: major, minor, revision and build, as the
// About text, the settings store and the document manager use them. The
// numbers are those the program was built with.
#pragma once

#include <cstdint>
#include <string>

class CVersionInformation {
public:
    CVersionInformation();
    CVersionInformation(std::uint16_t major, std::uint16_t minor, std::uint16_t revision, std::uint16_t build);
    virtual ~CVersionInformation() = default;

    bool GetProductVersion(std::uint16_t* major, std::uint16_t* minor, std::uint16_t* revision,
                           std::uint16_t* build) const;
    // "%d.%d.%d.%d".
    std::string GetVersionText() const;

private:
    std::uint16_t m_major, m_minor, m_revision, m_build;
};
