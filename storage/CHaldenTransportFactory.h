// The device-transfer transport lives in the transfer layer, above storage.
// The transport registry only creates it on first request, hands it out and
// deletes it; the transfer layer registers how at start-up.
#pragma once

class CHaldenTransport;

using HaldenTransportCreateFn = CHaldenTransport* (*)();
using HaldenTransportDestroyFn = void (*)(CHaldenTransport*);

// Both null to unregister.
void RegisterHaldenTransportFactory(HaldenTransportCreateFn create, HaldenTransportDestroyFn destroy);
HaldenTransportCreateFn GetHaldenTransportCreate();
HaldenTransportDestroyFn GetHaldenTransportDestroy();
