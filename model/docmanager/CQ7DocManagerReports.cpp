// The programmer's report of an open panel, forwarded by panel id to the
// writer the report library registers.
#include "model/docmanager/CQ7DocManager.h"

#include "model/docmanager/IQ7ReportWriter.h"
#include "model/panel/CQ7Panel.h"

HRESULT CQ7DocManager::WriteProgrammersReport(std::int32_t panelId, const std::string& path, std::int32_t form)
{
    IDocumentPanel* document = nullptr;
    if (FindPanel(panelId, &document) != S_OK || !document) return E_INVALIDARG;
    auto* panel = dynamic_cast<CQ7Panel*>(document);
    if (!panel) return E_INVALIDARG;
    if (!m_reportWriter) return E_NOTIMPL;
    return m_reportWriter->WriteProgrammersReport(*panel, path, form);
}
