#include "comm/COmbusPassThruMsg.h"

namespace CommLink {

COmbusPassThruMsg::COmbusPassThruMsg(bool enable, std::uint16_t device)
{
    if (enable)
        m_packet = "PASS " + std::to_string(static_cast<unsigned>(device)) + "\r";
    else
        m_packet = "++\x1B\x1B";
}

}  // namespace CommLink
