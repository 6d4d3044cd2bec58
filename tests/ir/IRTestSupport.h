// Helpers of the IR tests: the communication trace pointed at a file of the
// test's own and byte images; the code-set generator has its own header.
#pragma once

#include "comm/CMemReader.h"
#include "comm/CTraceLog.h"
#include "comm/clTrace.h"
#include "ir/CHandControl.h"
#include "tests/ir/IRCodeSetGenerator.h"
#include "support/ScopedTempFolder.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace IRTest {

using Bytes = std::vector<std::uint8_t>;

class ScopedTrace {
public:
    ScopedTrace()
    {
        const std::string path = m_folder.File("clTrace.log");
        CommLink::CTraceLog::Process().Redirect([path] { return path; });
        clSetTraceSwitch(true);
    }
    ~ScopedTrace()
    {
        clSetTraceSwitch(false);
        CommLink::CTraceLog::Process().Redirect([] { return clTraceFilePath(); });
    }
    ScopedTrace(const ScopedTrace&) = delete;
    ScopedTrace& operator=(const ScopedTrace&) = delete;

    std::string Text() const { return RavlinTestSupport::ReadTextFile(m_folder.File("clTrace.log")); }
    // Trace lines end in "\r\n" instead of the text's own "\n".
    bool Holds(std::string part) const
    {
        while (!part.empty() && part.back() == '\n') part.pop_back();
        while (!part.empty() && part.front() == '\n') part.erase(part.begin());
        return Text().find(part) != std::string::npos;
    }

private:
    RavlinTestSupport::ScopedTempFolder m_folder;
};

inline Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A pattern's times as a plain list, to compare with the times expected.
inline std::vector<std::uint16_t> TimesOf(const IR::CIRPattern& p) { return {p.Times().begin(), p.Times().end()}; }

inline void PutU16(Bytes& b, std::uint16_t v)
{
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

}  // namespace IRTest
