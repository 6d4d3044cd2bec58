// The XML transport's earlier road, on the Xerces document object model:
// item trees written into a DOM and serialised by Xerces, member texts parsed
// into a DOM and read from it. The tests hold the streaming reader and the
// direct formatter of the transport to what this road gives: the same bytes
// for every tree, the same trees and result codes for every text.
#pragma once

#include "model/core/CQ7DataModelItem.h"

#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <memory>
#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMElement;
class DOMNode;
XERCES_CPP_NAMESPACE_END

class CXmlDomReference {
public:
    CXmlDomReference();
    ~CXmlDomReference();
    CXmlDomReference(const CXmlDomReference&) = delete;
    CXmlDomReference& operator=(const CXmlDomReference&) = delete;

    // The member bytes of the tree; flag items are added to it as the
    // transport adds them.
    HRESULT Format(CQ7DataModelItem* tree, bool verbose, std::string* bytes);
    // 0 and the tree, 1 when the text does not load or is refused.
    HRESULT Parse(const char* bytes, std::size_t length, std::unique_ptr<CQ7DataModelItem>* tree);

private:
    class CReadContext;

    HRESULT WriteItem(CQ7DataModelItem* item, XERCES_CPP_NAMESPACE::DOMNode* current,
                      XERCES_CPP_NAMESPACE::DOMDocument* document);
    HRESULT ReadNode(CReadContext& context, const XERCES_CPP_NAMESPACE::DOMNode* node, const std::string& nodeName,
                     CQ7DataModelItem* current, int depth);
    HRESULT ReadElement(CReadContext& context, const XERCES_CPP_NAMESPACE::DOMElement* element,
                        const std::string& parentName, CQ7DataModelItem* current, int depth);

    bool m_verbose = false;
};
