// The document manager's system-file service for the start-up benchmark:
// the storage layer's transport controller opens and parses the files.
#pragma once

#include "model/resources/IQ7SystemFileHost.h"
#include "storage/CTransportController.h"

#include <string>
#include <vector>

class CStartupSystemFiles : public IQ7SystemFileHost {
public:
    HRESULT OpenAndParse(const std::string& path, std::unique_ptr<CQ7DataModelItem>* out) override
    {
        return m_controller.OpenAndParse(kFormatKindXml, path, out, nullptr);
    }
    void ShowWarning(const std::string& text) override { warnings.push_back(text); }

    CTransportController& Controller() { return m_controller; }
    std::vector<std::string> warnings;

private:
    CTransportController m_controller;
};
