// What the model needs of the project storage's transport registry: turning
// an item tree into text and text back into a tree. The storage layer implements it (the registry of
// transports by format) and hands it to the model objects it creates; undo
// snapshots are made through it.
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <memory>

class CQ7DataModelItem;

// Format 1 is the XML text transport.
constexpr std::int32_t kTransportFormatXmlText = 1;

class ITextTransport {
public:
    virtual ~ITextTransport() = default;
    // The tree as a BSTR VARIANT; 0 or a failure code, E_INVALIDARG when there
    // is no transport of that format.
    virtual HRESULT FormatText(std::int32_t format, VARIANT* text, CQ7DataModelItem* tree, std::int32_t options) = 0;
    // The XML text of a BSTR VARIANT as a new tree; 0 or the parser's failure
    // code, E_INVALIDARG for null arguments or a text that is not a BSTR. The
    // text may come from outside the program (the clipboard): the parser
    // treats it as untrusted input.
    // Transports that only write (some test doubles) keep this default.
    virtual HRESULT ParseText(const VARIANT* text, std::unique_ptr<CQ7DataModelItem>* tree, std::int32_t options)
    {
        (void)text;
        (void)tree;
        (void)options;
        return E_NOTIMPL;
    }
};
