// What the readers of the system files (the panel-type database with its
// include files, the system graphics definitions) need of the layers above
// the model: opening and parsing an XML file into an item tree, and showing
// the user a warning. The document manager implements it on top of its
// transport controller and the prompt service.
#pragma once

#include "platform/ResultCodes.h"

#include <memory>
#include <string>

class CQ7DataModelItem;

class IQ7SystemFileHost {
public:
    virtual ~IQ7SystemFileHost() = default;
    // 0 and the tree (owned by the caller), or the transport's error code; a
    // success without a tree leaves out empty.
    virtual HRESULT OpenAndParse(const std::string& path, std::unique_ptr<CQ7DataModelItem>* out) = 0;
    // A message box with the warning icon.
    virtual void ShowWarning(const std::string& text) = 0;
};
