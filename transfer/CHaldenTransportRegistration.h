// Start-up and exit of the transfer client: the controller transport makes
// the one CHaldenTransport of the process on first use, with the working
// folders under the temporary folder the user chose, and deletes it.
#pragma once

void RegisterHaldenTransport();
void UnregisterHaldenTransport();
