// The IR library's conversions as the communication layer's IR transfers
// use them: IRL to UFF for a send, UFF to IRL for a reception, and the
// code set's IR data size.
#pragma once

#include "comm/CIRFileConverter.h"

namespace IR {

class CIRFileConversion : public CommLink::CIRFileConverter {
public:
    bool GetIRDataSize(const std::string& irlPath, std::uint32_t& size) override;
    bool IrlToUff(const std::string& irlPath, const std::string& uffPath) override;
    bool UffToIrl(const std::string& uffPath, const std::string& irlPath) override;
};

}  // namespace IR
