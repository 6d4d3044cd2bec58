#include "ir/CIRFileConversion.h"

#include "comm/CFileReader.h"
#include "comm/clTrace.h"
#include "ir/CHandControl.h"
#include "ir/CIrlToUffConverter.h"
#include "ir/CUffToIrlConverter.h"

namespace IR {

bool CIRFileConversion::GetIRDataSize(const std::string& irlPath, std::uint32_t& size)
{
    size = 0;
    CommLink::CFileReader reader;
    if (!reader.Open(irlPath)) return false;
    CHandControl set;
    try {
        if (!set.Read(reader)) return false;
    } catch (...) {
        clTrace("Encountered exception reading UFF file %s", irlPath.c_str());
        return false;
    }
    if (!set.GetIRDataSize(true, size)) {
        size = 0;
        return false;
    }
    return true;
}

bool CIRFileConversion::IrlToUff(const std::string& irlPath, const std::string& uffPath)
{
    CIrlToUffConverter converter;
    return converter.Convert(irlPath, uffPath);
}

bool CIRFileConversion::UffToIrl(const std::string& uffPath, const std::string& irlPath)
{
    CUffToIrlConverter converter;
    return converter.Convert(uffPath, irlPath, 0);
}

}  // namespace IR
