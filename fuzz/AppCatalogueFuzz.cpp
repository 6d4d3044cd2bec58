// libFuzzer target: the application catalogue reader and the version-file
// reader over arbitrary bytes. A refused catalogue throws the reader's error
// and nothing else; an accepted one holds its required members; the version
// reader never reads past the version file's limit.
#include "support-libs/q8apps/CAppMarketPlaceProvider.h"
#include "support-libs/q8apps/Q8Apps.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        std::unique_ptr<Q8Apps::StockRoom> room = Q8Apps::ReadStockRoom(text);
        if (!room) std::abort();
        for (const Q8Apps::App& app : room->Apps_.App_) {
            if (app.Parameters_)
                for (const Q8Apps::Parameter& p : app.Parameters_->Parameter_)
                    if (p.eDataType_.EnumValue() < 0 || p.eDataType_.EnumValue() > 2) std::abort();
            std::unique_ptr<Q8Apps::Type> copy = app.Clone();
            if (!copy) std::abort();
        }
        for (const Q8Apps::WindowFrame& frame : room->WindowFrames_.WindowFrame_)
            if (Q8Apps::eType(frame.eType_.EnumValue()).Text() != frame.eType_.Text()) std::abort();
    } catch (const Q8Apps::ReadError&) {
    }
    int version = -1, schema = -1;
    CAppMarketPlaceProvider::ReadVersionText(text, &version, &schema);
    // A value comes only from the first 260 bytes: a longer text reads as its head.
    if (size > CAppMarketPlaceProvider::kVersionFileLimit) {
        int headVersion = -1, headSchema = -1;
        CAppMarketPlaceProvider::ReadVersionText(text.substr(0, CAppMarketPlaceProvider::kVersionFileLimit),
                                                 &headVersion, &headSchema);
        if (headVersion != version || headSchema != schema) std::abort();
    }
    std::string value;
    if (CAppMarketPlaceProvider::ExtractTagValue(text, "version", &value) == S_OK && value.find('<') != std::string::npos)
        std::abort();
    return 0;
}
