// The IR file conversions the communication layer's IR transfers use,
// implemented by the IR library (which sits on top of this one) and handed
// to the file-transfer front end by its owner.
#pragma once

#include <cstdint>
#include <string>

namespace CommLink {

class CIRFileConverter {
public:
    virtual ~CIRFileConverter() = default;
    // The code set's IR data size (compressed) as a device stores it; false
    // when the IRL file cannot be read or measured (size then 0).
    virtual bool GetIRDataSize(const std::string& irlPath, std::uint32_t& size) = 0;
    virtual bool IrlToUff(const std::string& irlPath, const std::string& uffPath) = 0;
    virtual bool UffToIrl(const std::string& uffPath, const std::string& irlPath) = 0;
};

}  // namespace CommLink
