// The interface of a format transport: turns a data-model item tree into a
// text or a file in one format and back. The transport registry owns one
// instance per format kind.
#pragma once

#include "model/core/CQ7DataModelItem.h"
#include "platform/Variant.h"

#include <memory>
#include <string>

class CTransportOptions;

class CFormatTransport {
public:
    virtual ~CFormatTransport() = default;

    // Parses the file into a new tree. 0xF0000807 when the file does not
    // exist, E_ACCESSDENIED when it cannot be read, else the parse result.
    virtual HRESULT ParseFile(const std::string& path, std::unique_ptr<CQ7DataModelItem>* tree,
                              CTransportOptions* options) = 0;
    // Parses a BSTR text (E_INVALIDARG for any other value) into a new tree.
    virtual HRESULT ParseText(const VARIANT& text, std::unique_ptr<CQ7DataModelItem>* tree,
                              CTransportOptions* options) = 0;
    // Writes the tree as the file's whole content.
    virtual HRESULT WriteFile(const std::string& path, CQ7DataModelItem* tree, CTransportOptions* options) = 0;
    // Formats the tree as a BSTR text.
    virtual HRESULT FormatText(VARIANT* text, CQ7DataModelItem* tree, CTransportOptions* options) = 0;
};
