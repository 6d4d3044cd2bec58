// The document manager's system-file service: the panel-type database and
// the system graphics definitions are opened and parsed by the transport
// controller, and load warnings go to the user through the model's prompt.
// The application registers one at start-up (CQ7DocManager::SetSystemFileHost).
#pragma once

#include "model/resources/IQ7SystemFileHost.h"

class CTransportController;

class CSystemFileHost : public IQ7SystemFileHost {
public:
    // The controller is not owned and must outlive the host.
    explicit CSystemFileHost(CTransportController& controller);

    HRESULT OpenAndParse(const std::string& path, std::unique_ptr<CQ7DataModelItem>* out) override;
    void ShowWarning(const std::string& text) override;

private:
    CTransportController& m_controller;
};
