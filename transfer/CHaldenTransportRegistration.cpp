/*
 * Hands the storage code's factory a function that makes a CHaldenTransport, its temporary folder
 * already set from the preferences, and one that deletes it; unregistering passes null for both,
 * so neither function stays registered after exit.
 */
#include "transfer/CHaldenTransportRegistration.h"

#include "model/core/CQ7DMPreferences.h"
#include "storage/CHaldenTransportFactory.h"
#include "transfer/CHaldenTransport.h"

#include <memory>

namespace {

CHaldenTransport* CreateTransport()
{
    auto transport = std::make_unique<CHaldenTransport>();
    transport->SetTempPath(CQ7DMPreferences().TempFolderSetting());
    return transport.release();
}

void DestroyTransport(CHaldenTransport* transport)
{
    std::unique_ptr<CHaldenTransport> owned(transport);
}

}  // namespace

void RegisterHaldenTransport()
{
    RegisterHaldenTransportFactory(CreateTransport, DestroyTransport);
}

void UnregisterHaldenTransport()
{
    RegisterHaldenTransportFactory(nullptr, nullptr);
}
