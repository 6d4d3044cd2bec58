// The legacy-bus IR front end as the file-transfer front end's legacy IR
// sender: a COmbusIR on a pass-through connection through the controller to
// the legacy IR device, its events handed on.
#pragma once

#include "comm/CHaldenPassThruConnection.h"
#include "comm/CLegacyIRSender.h"
#include "ir/COmbusIR.h"
#include "ir/COmbusIREvents.h"

namespace CommLink {
class CHCLPConnection;
}

namespace IR {

class COmbusIRSender : public CommLink::CLegacyIRSender, public COmbusIREvents {
public:
    COmbusIRSender(CommLink::CHCLPConnection* controller, const CommLink::SLegacyIRAddress& address);
    ~COmbusIRSender() override;
    COmbusIRSender(const COmbusIRSender&) = delete;
    COmbusIRSender& operator=(const COmbusIRSender&) = delete;

    // The factory the file-transfer front end takes, for one controller connection.
    static CommLink::LegacyIRSenderFactory FactoryFor(CommLink::CHCLPConnection* controller);

    void SetEvents(CommLink::CLegacyIREvents* events) override { m_events = events; }
    int SendIR(const std::string& irlPath, std::uint16_t device) override;
    void CancelSend() override { m_ir.CancelSend(); }
    void OnHandleData(const std::uint8_t* bytes, std::uint32_t length) override;

    void OnIRError(const char* text) override;
    void OnIRProgress(const char* text, std::int32_t first, std::int32_t second) override;
    void OnIRComplete() override;

    COmbusIR& OmbusIR() { return m_ir; }

private:
    CommLink::CHaldenPassThruConnection m_passThru;
    COmbusIR m_ir;
    CommLink::CLegacyIREvents* m_events = nullptr;
};

}  // namespace IR
