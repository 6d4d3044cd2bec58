/*
 * Keeps four version numbers, taken from the build's macros or passed in, and hands them out as
 * numbers or as dotted text.
 */
#include "app/CVersionInformation.h"

#ifndef RVL_VERSION_MAJOR
// One test covers three macros: a build that defines RVL_VERSION_MAJOR must define MINOR and PATCH
// too.
#define RVL_VERSION_MAJOR 0
#define RVL_VERSION_MINOR 0
#define RVL_VERSION_PATCH 0
#endif
#ifndef RVL_VERSION_BUILD
#define RVL_VERSION_BUILD 0
#endif

CVersionInformation::CVersionInformation()
    : CVersionInformation(RVL_VERSION_MAJOR, RVL_VERSION_MINOR, RVL_VERSION_PATCH, RVL_VERSION_BUILD)
{
}

CVersionInformation::CVersionInformation(std::uint16_t major, std::uint16_t minor, std::uint16_t revision,
                                         std::uint16_t build)
    : m_major(major), m_minor(minor), m_revision(revision), m_build(build)
{
}

bool CVersionInformation::GetProductVersion(std::uint16_t* major, std::uint16_t* minor, std::uint16_t* revision,
                                            std::uint16_t* build) const
{
    // With one null pointer nothing is written, so the caller's variables keep their values.
    if (major == nullptr || minor == nullptr || revision == nullptr || build == nullptr) return false;
    *major = m_major;
    *minor = m_minor;
    *revision = m_revision;
    *build = m_build;
    return true;
}

std::string CVersionInformation::GetVersionText() const
{
    return std::to_string(m_major) + "." + std::to_string(m_minor) + "." + std::to_string(m_revision) + "." +
           std::to_string(m_build);
}
