// The programmer's report of a project: what a control-system programmer
// has to know of it (fonts, images, dynamic images, sounds, dynamic-data
// sources, sensors, IR ports, codes, outputs and maps), written to one file
// as plain text, comma-separated text or a web page. The text is built
// whole, as Windows-1252 bytes with "\r\n" line ends, and written to a
// temporary file that is renamed over the target, so that a failed report
// leaves the previous file as it was.
#pragma once

#include "model/docmanager/IQ7ReportWriter.h"
#include "platform/ResultCodes.h"
#include "reports/ReportTime.h"

#include <cstdint>
#include <string>

class CFile;
class CQ7Panel;

class CProgrammersReport : public IQ7ReportWriter {
public:
    enum Form : std::int32_t { FormText = 0, FormCommaSeparated = 1, FormWebPage = 2 };

    // The clock gives the local time of the time stamp.
    explicit CProgrammersReport(ReportClock clock = LocalReportTime) : m_clock(std::move(clock)) {}
    virtual ~CProgrammersReport() = default;

    // 0 when the report was written; 1 when the file could not be created or
    // not be put in place (the previous file stays); E_INVALIDARG for a form
    // other than the three.
    HRESULT Write(CQ7Panel& panel, const std::string& path, std::int32_t form);
    // The document manager's road to Write.
    HRESULT WriteProgrammersReport(CQ7Panel& panel, const std::string& path, std::int32_t form) override
    {
        return Write(panel, path, form);
    }

    // The report of the panel in the form, whose pages are all loaded.
    std::string Compose(CQ7Panel& panel, std::int32_t form) const;
    std::string ComposeText(CQ7Panel& panel) const { return Compose(panel, FormText); }

private:
    // The report into the text; with a file, the text so far and each code
    // section's lines are written to it on the way, and the text holds what
    // is left to write.
    void Build(CQ7Panel& panel, std::int32_t form, std::string* text, CFile* file) const;

    ReportClock m_clock;
};
