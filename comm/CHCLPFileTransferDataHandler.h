// The file-transfer command 0x0204, routed by (function, file type) to one
// operation per pair. "data" is the message's function data (packet offset
// 26), laid out as CHCLPFileTransferMsg describes and valid for the call
// only; the fixed part of the pair, and a data block's bytes, lie within
// it. Functions 1 and 2 reach their operation for every file type;
// functions 3 to 7 for file types 1 and up; functions 256 to 262 for file
// types 1, 2 and 3 to 5, and (but 262) as directory operations for file
// type 0. Other pairs reach no operation.
#pragma once

#include "comm/CDataHandlerBase.h"

namespace CommLink {

class CHCLPFileTransferMsg;

class CHCLPFileTransferDataHandler : public CDataHandlerBase {
public:
    void OnHandleData(const std::uint8_t* packet, std::uint32_t length, void* context) override;

    virtual void OnFunction1(const std::uint8_t* /*data*/) {}
    virtual void OnFunction2() {}
    virtual void OnFunction6(const std::uint8_t* /*data*/) {}
    virtual void OnFunction7() {}
    virtual void OnFunction4() {}
    virtual void OnFunction5() {}
    virtual void OnFunction3(const std::uint8_t* /*data*/, std::uint16_t /*sequenceId*/) {}
    virtual void OnFunction256Type1() {}
    virtual void OnFunction256Type3to5() {}
    virtual void OnFunction256Type2(const std::uint8_t* /*data*/) {}
    virtual void OnFunction257Type1(const std::uint8_t* /*data*/) {}
    virtual void OnFunction257Type2(const std::uint8_t* /*data*/) {}
    virtual void OnFunction257Type3to5(const std::uint8_t* /*data*/) {}
    virtual void OnFunction258Type1(const std::uint8_t* /*data*/) {}
    virtual void OnFunction258Type2(const std::uint8_t* /*data*/) {}
    virtual void OnFunction258Type3to5(const std::uint8_t* /*data*/) {}
    virtual void OnFunction259Type1(const std::uint8_t* /*data*/) {}
    virtual void OnFunction259Type2(const std::uint8_t* /*data*/) {}
    virtual void OnFunction259Type3to5(const std::uint8_t* /*data*/) {}
    virtual void OnFunction260Type1(const std::uint8_t* /*data*/) {}
    virtual void OnFunction260Type2() {}
    virtual void OnFunction260Type3to5(const std::uint8_t* /*data*/) {}
    virtual void OnFunction261Type1(const std::uint8_t* /*data*/) {}
    virtual void OnFunction261Type2() {}
    virtual void OnFunction261Type3to5(const std::uint8_t* /*data*/) {}
    virtual void OnFunction262Type1(const std::uint8_t* /*data*/) {}
    virtual void OnFunction262Type2() {}
    virtual void OnFunction262Type3to5(const std::uint8_t* /*data*/) {}
    virtual void OnDirFunction256(const std::uint8_t* /*data*/) {}
    virtual void OnDirectoryHeader(const std::uint8_t* /*data*/) {}
    virtual void OnDirectoryEntry(const std::uint8_t* /*data*/) {}
    virtual void OnDirFunction259(const std::uint8_t* /*data*/) {}
    virtual void OnDirFunction260(const std::uint8_t* /*data*/) {}
    virtual void OnDirFunction261(const std::uint8_t* /*data*/) {}

    // Routes a converted message to its operation (OnHandleData after
    // building the message).
    void RouteFileTransfer(const CHCLPFileTransferMsg& message);
};

}  // namespace CommLink
