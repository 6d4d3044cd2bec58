// What the document manager needs of the programmer's report: the writer
// that turns an open panel into the report file. The report library lies
// above the model and registers its writer at start-up.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <string>

class CQ7Panel;

class IQ7ReportWriter {
public:
    // Writes the report of the panel to the full path in the form (0 plain
    // text, 1 comma-separated, 2 web page): 0 when written, 1 when the file
    // could not be created.
    virtual HRESULT WriteProgrammersReport(CQ7Panel& panel, const std::string& path, std::int32_t form) = 0;

protected:
    ~IQ7ReportWriter() = default;
};
