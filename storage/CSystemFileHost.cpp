/*
 * Hands XML file parsing to the given transport controller and warning texts to the user prompt.
 */
#include "storage/CSystemFileHost.h"

#include "model/core/CUserPrompt.h"
#include "storage/CTransportController.h"

CSystemFileHost::CSystemFileHost(CTransportController& controller) : m_controller(controller) {}

HRESULT CSystemFileHost::OpenAndParse(const std::string& path, std::unique_ptr<CQ7DataModelItem>* out)
{
    if (!out) return E_INVALIDARG;
    // The controller's HRESULT goes back unchanged, so callers must check it themselves.
    return m_controller.OpenAndParse(kFormatKindXml, path, out, nullptr);
}

void CSystemFileHost::ShowWarning(const std::string& text) { ShowUserMessage(text, MB_OK | MB_ICONWARNING); }
