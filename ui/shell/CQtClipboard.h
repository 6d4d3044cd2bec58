// The system clipboard for the model, on QClipboard. Qt takes the whole set
// of formats at once, so the formats of the current copy are kept here and
// a complete, freshly built QMimeData goes to Qt on every Empty and SetData.
// Named formats travel under their registered names as
// "application/x-ravlin5-<name>"; CF_TEXT also as plain text. While open,
// reads look at what is on the system clipboard now (another program's copy
// included), not at the last set kept here.
#pragma once

#include "model/clipboard/IClipboard.h"

#include <map>
#include <string>

class QMimeData;

class CQtClipboard : public IClipboard {
public:
    HRESULT Open() override;
    HRESULT Close() override;
    HRESULT Empty() override;
    HRESULT SetData(std::uint32_t format, const std::string& block) override;
    HRESULT GetData(std::uint32_t format, std::string* block) override;
    bool IsFormatAvailable(std::uint32_t format) override;

    // The MIME type a format travels under; empty for an unknown format.
    static std::string MimeTypeOf(std::uint32_t format);

private:
    void Publish();
    bool m_open = false;
    std::map<std::uint32_t, std::string> m_formats;
};
