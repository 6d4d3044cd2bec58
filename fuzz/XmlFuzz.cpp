// libFuzzer target: the XML parse of project members.
#include "fuzz/XmlFuzzEntry.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (XmlFuzz::RunInput(data, size) != 0) std::abort();
    return 0;
}
