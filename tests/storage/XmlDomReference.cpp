/*
 * Converts between a tree of property items and XML text through a Xerces DOM, with dictionary
 * rows deciding in both directions which item becomes an element, an attribute or nothing. Format
 * has WriteItem build a DOM document from the tree, serialises it as UTF-8 and puts the
 * declaration in front. Parse loads the bytes with a restricted parser, and ReadNode and
 * ReadElement walk the document to build the tree. Encodings applied while writing are recorded as
 * flag items, which ReadElement picks up as attributes to undo them. Exceptions end in Format and
 * Parse, which answer with an HRESULT.
 */
#include "storage/XmlDomReference.h"

#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/core/TextCompare.h"
#include "model/core/XmlDataDictionary.h"
#include "platform/TextCodec.h"
#include "storage/xml/CXmlTransport.h"
#include "storage/xml/XmlValueForms.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLFormatter.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <new>

XERCES_CPP_NAMESPACE_USE

namespace {

// Internal: the document was refused while it was read (nesting too deep).
constexpr HRESULT kDocumentRefused = MakeHResult(0x80040F01u);

// First byte of certain image values in memory. In XML it is replaced by the dynamic flag:
// WriteItem strips it and ReadElement puts it back.
constexpr char kDynamicImageMark = '\x04';
// The processing instruction every written member begins with.
constexpr const char* kXmlDeclaration = "<?xml version='1.0' encoding='UTF-8'?>";

// ASCII names of the dictionary as DOM strings.
std::u16string Widen(const char* s)
{
    std::u16string out;
    // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended: 0xE9 becomes
    // U+00E9, not U+FFE9. The string must not be null.
    for (; *s; ++s)
        out.push_back(static_cast<unsigned char>(*s));
    return out;
}

// DOM text as Windows-1252 bytes; characters the code page cannot hold
// become '?'.
void AppendCp1252(const XMLCh* text, std::string& out)
{
    if (!text) return;
    // Plain ASCII is copied unit by unit up to the first character at or above 0x80; the rest then
    // goes through the codec in one call. For "ab€c", "ab" is copied and "€c" is converted. Null
    // text appends nothing.
    const XMLCh* p = text;
    for (; *p; ++p) {
        if (*p >= 0x80) break;
        out.push_back(static_cast<char>(*p));
    }
    if (*p)
        out += TextCodec::Utf16ToCp1252(std::u16string(p));
}

std::string ToCp1252(const XMLCh* text)
{
    std::string out;
    AppendCp1252(text, out);
    return out;
}

// Null and empty text count as blank. The four characters tested are the white space of XML; a
// no-break space is content.
bool IsBlank(const XMLCh* text)
{
    for (; text && *text; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r') return false;
    }
    return true;
}

// Folds A to Z alone, by adding 0x20 ('Q' 0x51 becomes 0x71), so the result does not depend on a
// locale. The terminators take part in the comparison: a shorter string differs at its end, so
// neither pointer runs past its zero. Neither argument may be null.
bool EqualsAsciiIgnoringCase(const XMLCh* a, const char* b)
{
    for (;; ++a, ++b) {
        XMLCh ca = *a;
        char16_t cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<XMLCh>(ca + 0x20);
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<char16_t>(cb + 0x20);
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

// A character that XML 1.0 cannot carry in a document.
bool IsUnwritableInXml(char16_t c)
{
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

bool HasUnwritable(const std::u16string& text)
{
    for (char16_t c : text) {
        if (IsUnwritableInXml(c)) return true;
    }
    return false;
}

// Text as groups of four hexadecimal digits, one UTF-16 code unit each,
// high byte first: the form of the "unicode" flag.
std::u16string ToHexGroups(const std::u16string& text)
{
    static const char kHex[] = "0123456789abcdef";
    std::u16string out;
    out.reserve(text.size() * 4);
    for (char16_t c : text) {
        // Shifts of 12, 8, 4 and 0 take the digits from the highest down: U+20AC gives "20ac" and
        // U+0004 gives "0004". Leading zeros stay, as the groups have no separator and are told
        // apart by their length.
        for (int shift = 12; shift >= 0; shift -= 4)
            out.push_back(static_cast<char16_t>(kHex[(c >> shift) & 15]));
    }
    return out;
}

// Adds a true-valued child to the item being written, so formatting changes the caller's tree.
// WriteItem calls this before it visits the children, and so the flag is written in the same pass.
void AppendFlagItem(CQ7DataModelItem* item, std::int32_t flagId)
{
    VARIANT on = VARIANT::Bool(true);
    item->AddChild(new CQ7DataModelItem(flagId, &on));
}

// Counts errors instead of throwing, so that parse() returns normally and Parse can decide from
// the count whether to retry or give up. Warnings do not count.
class CCountingErrorHandler : public ErrorHandler {
public:
    void warning(const SAXParseException&) override {}
    void error(const SAXParseException&) override { ++m_errors; }
    void fatalError(const SAXParseException&) override { ++m_errors; }
    void resetErrors() override { m_errors = 0; }
    int Errors() const { return m_errors; }

private:
    int m_errors = 0;
};

// Hands out nothing for any external entity or document type.
class CRefusingEntityResolver : public XMLEntityResolver {
public:
    InputSource* resolveEntity(XMLResourceIdentifier*) override
    {
        // The input source refers to this buffer without copying it, hence the static storage. An
        // empty source is returned rather than null because null would ask Xerces to resolve the
        // entity in its own way. The parser deletes the returned object.
        static const XMLByte kNothing[1] = {0};
        return new MemBufInputSource(kNothing, 0, "refused");
    }
};

// A DOM parser for outside input: no document type declarations at all (so
// no external entities and no entity expansion), no validation, no
// namespaces, no comments kept.
class CGuardedDomParser : public XercesDOMParser {
public:
    // The parser stores plain pointers to the three members registered here and does not own them,
    // so they have to stay alive during every parse.
    CGuardedDomParser()
    {
        setValidationScheme(Val_Never);
        setDoNamespaces(false);
        setDoSchema(false);
        setLoadExternalDTD(false);
        setSkipDTDValidation(true);
        setDisableDefaultEntityResolution(true);
        setCreateEntityReferenceNodes(false);
        setCreateCommentNodes(false);
        m_security.setEntityExpansionLimit(16);
        setSecurityManager(&m_security);
        setXMLEntityResolver(&m_resolver);
        setErrorHandler(&m_errors);
        getScanner()->setDisallowDTD(true);
    }

    int Errors() const { return m_errors.Errors(); }

private:
    SecurityManager m_security;
    CRefusingEntityResolver m_resolver;
    CCountingErrorHandler m_errors;
};

// Collects serialiser errors (any error fails the write).
class CSerializerErrors : public DOMErrorHandler {
public:
    // Returning false asks the serialiser to stop. The failure is also remembered, because Format
    // checks it beside the result of write(). It is not cleared again, so each write needs a new
    // object.
    bool handleError(const DOMError& error) override
    {
        if (error.getSeverity() != DOMError::DOM_SEVERITY_WARNING) m_failed = true;
        return false;
    }
    bool Failed() const { return m_failed; }

private:
    bool m_failed = false;
};

}  // namespace

// The state of one read: the root item, once made.
class CXmlDomReference::CReadContext {
public:
    // Owns the partly built tree during the walk. If reading fails, the items made so far are
    // freed with the context, and the caller gets none of them.
    std::unique_ptr<CQ7DataModelItem> root;
};

CXmlDomReference::CXmlDomReference()
{
    // Xerces counts these calls, so each Initialize needs its Terminate in the destructor, and
    // several instances can exist side by side. No DOM object may be used after the last
    // Terminate.
    XMLPlatformUtils::Initialize();
}

CXmlDomReference::~CXmlDomReference()
{
    XMLPlatformUtils::Terminate();
}

// Both pointers must be valid. The output string is assigned after serialising has succeeded, so a
// refused tree leaves its old content. The verbose choice holds for this one call: m_verbose is
// false again on return.
HRESULT CXmlDomReference::Format(CQ7DataModelItem* tree, bool verbose, std::string* bytes)
{
    m_verbose = verbose;
    HRESULT hr = S_OK;
    DOMDocument* document = nullptr;
    try {
        DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(u"LS");
        if (!implementation) {
            m_verbose = false;
            return E_FAIL;
        }
        document = implementation->createDocument();
        // The document serves as the starting node and as the factory for new nodes. Its node name
        // is "#document", the same parent name that Parse passes in for the outermost elements.
        hr = WriteItem(tree, document, document);
        if (SUCCEEDED(hr)) {
            // The members carry their own form of the XML declaration, not the
            // serialiser's ("... standalone="no" ?>"): it is written here,
            // before the serialised elements.
            DOMLSSerializer* serializer = implementation->createLSSerializer();
            DOMLSOutput* output = implementation->createLSOutput();
            CSerializerErrors errors;
            serializer->getDomConfig()->setParameter(XMLUni::fgDOMXMLDeclaration, false);
            serializer->getDomConfig()->setParameter(XMLUni::fgDOMErrorHandler, &errors);
            MemBufFormatTarget target(64 * 1024);
            output->setByteStream(&target);
            output->setEncoding(u"UTF-8");
            const bool written = serializer->write(document, output);
            output->release();
            serializer->release();
            if (!written || errors.Failed()) {
                hr = E_FAIL;
            } else {
                bytes->assign(kXmlDeclaration);
                bytes->append(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
            }
        }
    } catch (const OutOfMemoryException&) {
        // OutOfMemoryException does not derive from XMLException, so it needs a handler of its
        // own; without it, lack of memory would be reported as E_UNEXPECTED.
        hr = E_OUTOFMEMORY;
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    } catch (const DOMException&) {
        hr = E_FAIL;
    } catch (const XMLException&) {
        hr = E_FAIL;
    } catch (...) {
        hr = E_UNEXPECTED;
    }
    // Releasing the document frees all its nodes. It is done here, after the handlers, so that the
    // failing paths reach it too; the pointer is null if creation itself failed.
    if (document) document->release();
    m_verbose = false;
    return hr;
}

// Writes one item and then its children, parents first. The dictionary row is found from the
// parent's id and the item's own id, with 0 as the parent id of a root. The current node is where
// output goes, and it may belong to a more distant ancestor when items in between have no row. A
// failure at any depth ends the whole write.
HRESULT CXmlDomReference::WriteItem(CQ7DataModelItem* item, DOMNode* current, DOMDocument* document)
{
    CQ7DataModelItem* parent = item->Parent();
    const std::uint32_t parentId = parent ? static_cast<std::uint32_t>(parent->PropertyId()) : 0;
    const XMLDICTIONARYENTRY* row = nullptr;
    if (FindXmlEntryByID(parentId, static_cast<std::uint32_t>(item->PropertyId()), &row) != S_OK) {
        // No node of its own: the children take its place.
        for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
            const HRESULT hr = WriteItem(item->ChildAt(i), current, document);
            if (FAILED(hr)) return hr;
        }
        return S_OK;
    }

    // The enclosing element the row names, found or made under the current
    // node (this is how grouping elements arise).
    if (row->parentName) {
        const char* parentInUse = (!m_verbose && row->parentShortName) ? row->parentShortName : row->parentName;
        const XMLCh* currentName = current->getNodeName();
        // Nothing is added if the current node already is the named element, in its long or short
        // form. Otherwise the first child element of that name is reused, so siblings with the
        // same parentName share one group: the first item creates it and the second finds it.
        if (!EqualsAsciiIgnoringCase(currentName, row->parentName) &&
            !(row->parentShortName && EqualsAsciiIgnoringCase(currentName, row->parentShortName))) {
            const std::u16string wanted = Widen(parentInUse);
            DOMNode* group = nullptr;
            for (DOMNode* child = current->getFirstChild(); child; child = child->getNextSibling()) {
                if (child->getNodeType() == DOMNode::ELEMENT_NODE &&
                    XMLString::equals(child->getNodeName(), wanted.c_str())) {
                    group = child;
                    break;
                }
            }
            if (!group) group = current->appendChild(document->createElement(wanted.c_str()));
            current = group;
        }
    }

    // The short name is used unless verbose output was asked for or the row has none.
    const char* nameInUse = (!m_verbose && row->shortName) ? row->shortName : row->name;
    const std::u16string name = Widen(nameInUse);

    // The value as text.
    bool hasText = false;
    std::u16string text;
    const VARIANT& value = item->Value();
    // An empty or null value gives no text: an element is written without a text node, an
    // attribute with an empty string. An empty string value, by contrast, does count as text.
    if (value.vt() != VT_EMPTY && value.vt() != VT_NULL) {
        std::string bytes;  // Windows-1252
        bool done = false;
        if (row->valueNames) {
            // The name lookup works on a copy, so the item keeps its own value. If no name is
            // found, the value is written by its type below.
            VARIANT named(value);
            if (XmlEnumValueToName(row, &named) == S_OK && named.vt() == VT_BSTR) {
                bytes = named.bstrVal();
                done = true;
            }
        }
        if (!done) {
            if (value.vt() == VT_BOOL) {
                bytes.assign(1, value.boolVal() == VARIANT_TRUE ? '1' : '0');
                done = true;
            } else if (value.vt() == VT_BSTR) {
                bytes = value.bstrVal();
                const std::int32_t id = item->PropertyId();
                // The mark has to go before the test for unwritable characters; left in place, the
                // 0x04 would turn the whole text into hexadecimal groups. A value of 0x04 followed
                // by "abc" is written as "abc" with the dynamic flag.
                if ((id == kPropButtonTouchMap || id == kPropStateTintmaskImage || id == kPropBitmapBitmap) && !bytes.empty() &&
                    bytes[0] == kDynamicImageMark) {
                    bytes.erase(0, 1);
                    AppendFlagItem(item, kPropDynamic);
                }
                if (id == kPropStateText) {
                    // Line breaks of button texts are line feeds; a carriage
                    // return with its line feed is one break, not two.
                    std::string lines;
                    lines.reserve(bytes.size());
                    // "a\r\nb" and "a\rb" both become "a\nb": a carriage return is dropped before
                    // a line feed and replaced by one elsewhere. In "a\r\r\nb" the first return
                    // stands alone, so two breaks remain. The bounds test comes first and covers a
                    // return at the very end.
                    for (std::size_t i = 0; i < bytes.size(); ++i) {
                        if (bytes[i] != '\r') {
                            lines.push_back(bytes[i]);
                        } else if (i + 1 >= bytes.size() || bytes[i + 1] != '\n') {
                            lines.push_back('\n');
                        }
                    }
                    bytes.swap(lines);
                }
                done = true;
            } else {
                VARIANT converted;
                // Other types are written in their converted string form. If the conversion fails,
                // the item is still written, but without text, and the write goes on.
                if (SUCCEEDED(VariantChangeType(&converted, &value, 0, VT_BSTR))) {
                    bytes = converted.bstrVal();
                    done = true;
                }
            }
        }
        if (done) {
            hasText = true;
            // An enciphered value gets no hexadecimal form, so the encrypted and unicode flags are
            // not both set for one text. ReadElement relies on the UTF-8 step: after deciphering
            // it converts from UTF-8 unless the unicode flag is set.
            if (row->isEnciphered) {
                // The cipher runs over the UTF-8 bytes of the text.
                VARIANT cipher = VARIANT::Bstr(TextCodec::Cp1252ToUtf8(bytes));
                EncryptXmlValue(&cipher);
                text = Widen(cipher.bstrVal().c_str());
                AppendFlagItem(item, kPropEncrypted);
            } else {
                text = TextCodec::Cp1252ToUtf16(bytes);
                if (HasUnwritable(text)) {
                    // An attribute cannot use the hexadecimal form: its flag would be written on
                    // the enclosing element, where the reader applies it to the element's text and
                    // not to attribute values. The character is therefore given up for '?'.
                    if (row->isAttribute) {
                        for (char16_t& c : text) {
                            if (IsUnwritableInXml(c)) c = u'?';
                        }
                    } else {
                        // Characters XML cannot carry travel as hexadecimal
                        // code units, marked by the "unicode" flag.
                        text = ToHexGroups(text);
                        AppendFlagItem(item, kPropUnicode);
                    }
                }
            }
        }
    }

    DOMNode* node = nullptr;
    if (row->isAttribute) {
        // The document node can hold no attributes, so an attribute item without an enclosing
        // element fails the whole write.
        if (current->getNodeType() != DOMNode::ELEMENT_NODE) return E_FAIL;
        static_cast<DOMElement*>(current)->setAttribute(name.c_str(), text.c_str());
        // An attribute holds no nodes: its children go to its element.
        node = current;
    } else {
        DOMElement* element = document->createElement(name.c_str());
        current->appendChild(element);
        if (hasText) element->appendChild(document->createTextNode(text.c_str()));
        node = element;
    }

    // The child count is read on each pass, after the flags have been added above, so those new
    // items are written as well.
    for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
        const HRESULT hr = WriteItem(item->ChildAt(i), node, document);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// S_OK means the text was read, S_FALSE that it is empty, too long, malformed or too deeply
// nested, and error codes report bad arguments or a failure such as lack of memory. The tree can
// be null even with S_OK, when no element has a dictionary row. A null buffer is accepted with
// length 0 and gives S_FALSE.
HRESULT CXmlDomReference::Parse(const char* bytes, std::size_t length, std::unique_ptr<CQ7DataModelItem>* tree)
{
    if (!tree || (!bytes && length)) return E_INVALIDARG;
    tree->reset();
    if (length > kMaxXmlTextBytes || length == 0) {
        m_verbose = false;
        return S_FALSE;
    }

    HRESULT hr = S_OK;
    try {
        CGuardedDomParser parser;
        // The source reads straight from the caller's buffer, which must stay unchanged until
        // parsing ends. "member" is just an identifier for the source, not a file to open.
        MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes), length, "member");
        parser.parse(source);
        // Errors in valid UTF-8 have another cause than the encoding, so a second attempt is made
        // just for bytes that are not UTF-8. For example, 0xE9 followed by a plain letter is an
        // incomplete UTF-8 sequence but reads as "é" and that letter in Windows-1252.
        if (parser.Errors() != 0 && !XmlValueForms::IsValidUtf8(bytes, length)) {
            // Older texts may carry Windows-1252 bytes under a UTF-8 (or no)
            // declaration; read them as what they are.
            CGuardedDomParser retry;
            MemBufInputSource again(reinterpret_cast<const XMLByte*>(bytes), length, "member");
            // An encoding set on the source overrides the one in the document's declaration;
            // without this the retry would fail on the same bytes.
            again.setEncoding(XMLUni::fgWin1252EncodingString);
            retry.parse(again);
            if (retry.Errors() != 0 || !retry.getDocument()) {
                hr = S_FALSE;
            } else {
                CReadContext context;
                hr = ReadNode(context, retry.getDocument(), "#document", nullptr, 0);
                if (hr == S_OK) *tree = std::move(context.root);
            }
        } else if (parser.Errors() != 0 || !parser.getDocument()) {
            hr = S_FALSE;
        } else {
            CReadContext context;
            hr = ReadNode(context, parser.getDocument(), "#document", nullptr, 0);
            if (hr == S_OK) *tree = std::move(context.root);
        }
    } catch (const OutOfMemoryException&) {
        hr = E_OUTOFMEMORY;
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    } catch (const XMLException&) {
        // While reading, a parser or DOM exception is blamed on the input and gives S_FALSE;
        // Format reports the same exceptions as E_FAIL.
        hr = S_FALSE;
    } catch (const DOMException&) {
        hr = S_FALSE;
    } catch (...) {
        hr = E_UNEXPECTED;
    }
    // The internal code stops the recursion at once, as each level returns on anything but S_OK.
    // It is turned into S_FALSE here so that callers do not see it.
    if (hr == kDocumentRefused) hr = S_FALSE;
    if (hr != S_OK) tree->reset();
    m_verbose = false;
    return hr;
}

// Starts the walk at the document node with depth 0, so the outermost element has depth 1. Deeper
// levels are handled by ReadElement calling itself.
HRESULT CXmlDomReference::ReadNode(CReadContext& context, const DOMNode* node, const std::string& nodeName,
                                CQ7DataModelItem* current, int depth)
{
    for (const DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling()) {
        if (child->getNodeType() != DOMNode::ELEMENT_NODE) continue;
        const HRESULT hr = ReadElement(context, static_cast<const DOMElement*>(child), nodeName, current, depth + 1);
        if (hr != S_OK) return hr;
    }
    return S_OK;
}

// Reads one element in a fixed order: find its row and make its item, take its attributes, read
// its child elements, then decode its text. The current item is the nearest one above, or null
// while there is none. A value that cannot be decoded leaves the item in the tree without a value
// and does not stop the read.
HRESULT CXmlDomReference::ReadElement(CReadContext& context, const DOMElement* element, const std::string& parentName,
                                   CQ7DataModelItem* current, int depth)
{
    // Bounds the recursion for outside input. The whole document is refused, not cut off at the
    // limit.
    if (depth > kMaxXmlNestingDepth) return kDocumentRefused;

    const std::string name = ToCp1252(element->getNodeName());
    const XMLDICTIONARYENTRY* row = nullptr;
    // The first lookup uses the name of the directly enclosing element. The second uses the id of
    // the nearest item above, which can still match when elements without items, such as groups,
    // stand in between.
    const bool hasRow = FindXmlEntryByName(parentName.c_str(), name.c_str(), &row) == S_OK ||
                        (current && FindXmlEntryUnderParentId(static_cast<std::uint32_t>(current->PropertyId()),
                                                              name.c_str(), &row) == S_OK);

    CQ7DataModelItem* own = nullptr;
    if (hasRow) {
        // The first element with a row becomes the root, even if elements without a row enclose
        // it.
        if (!context.root) {
            context.root = std::make_unique<CQ7DataModelItem>(static_cast<std::int32_t>(row->id));
            own = context.root.get();
        } else if (current) {
            own = new CQ7DataModelItem(static_cast<std::int32_t>(row->id));
            current->AddChild(own);
        } else {
            // A second top-level item has no place in the tree.
            return S_OK;
        }
    }
    // An element without an item passes its attributes and children on to the nearest item above,
    // the counterpart of the grouping elements made by WriteItem.
    CQ7DataModelItem* target = own ? own : current;

    bool unicodeFlag = false;
    bool encryptedFlag = false;
    bool dynamicFlag = false;
    if (const DOMNamedNodeMap* attributes = element->getAttributes()) {
        const XMLSize_t count = attributes->getLength();
        for (XMLSize_t i = 0; i < count; ++i) {
            const DOMNode* attribute = attributes->item(i);
            const std::string attributeName = ToCp1252(attribute->getNodeName());
            const XMLDICTIONARYENTRY* attributeRow = nullptr;
            if (FindXmlEntryByName(name.c_str(), attributeName.c_str(), &attributeRow) != S_OK) continue;
            const std::string attributeValue = ToCp1252(attribute->getNodeValue());
            const auto id = static_cast<std::int32_t>(attributeRow->id);
            // The three flags describe how this element's text is encoded, so they are kept as
            // local state and not stored as items; WriteItem adds them afresh when needed.
            if (id == kPropUnicode) { unicodeFlag = XmlValueForms::IsFlagTrue(id, attributeValue); continue; }
            if (id == kPropEncrypted) { encryptedFlag = XmlValueForms::IsFlagTrue(id, attributeValue); continue; }
            if (id == kPropDynamic) { dynamicFlag = XmlValueForms::IsFlagTrue(id, attributeValue); continue; }
            if (!target) continue;
            VARIANT value = VARIANT::Bstr(attributeValue);
            if (attributeRow->valueNames) XmlEnumNameToValue(attributeRow, &value);
            auto* item = new CQ7DataModelItem(id);
            item->SetValue(&value);
            target->AddChild(item);
        }
    }

    const DOMNode* firstText = nullptr;
    const DOMNode* firstFilledText = nullptr;
    bool hasElementChild = false;
    for (const DOMNode* child = element->getFirstChild(); child; child = child->getNextSibling()) {
        const auto type = child->getNodeType();
        if (type == DOMNode::ELEMENT_NODE) {
            hasElementChild = true;
            const HRESULT hr =
                ReadElement(context, static_cast<const DOMElement*>(child), name, target, depth + 1);
            if (hr != S_OK) return hr;
        } else if (type == DOMNode::TEXT_NODE || type == DOMNode::CDATA_SECTION_NODE) {
            if (!firstText) firstText = child;
            // A CDATA section counts as filled even if it holds just white space, since it was
            // marked as content on purpose.
            if (!firstFilledText && (type == DOMNode::CDATA_SECTION_NODE || !IsBlank(child->getNodeValue())))
                firstFilledText = child;
        }
    }
    // Without an item of its own the element has nowhere to put text, so its text is ignored; its
    // children have been read by now.
    if (!own) return S_OK;

    // White space between child elements is layout, not a value.
    const DOMNode* textNode = firstFilledText ? firstFilledText : (hasElementChild ? nullptr : firstText);
    if (!textNode) return S_OK;

    VARIANT value = VARIANT::Bstr(ToCp1252(textNode->getNodeValue()));
    bool fromUtf8 = false;
    if (encryptedFlag) {
        if (FAILED(DecryptXmlValue(&value))) return S_OK;
        fromUtf8 = true;  // the cipher ran over UTF-8 bytes
    }
    // Decoding undoes the writer's steps in reverse: decipher, map a value name back, convert to
    // the property's type, then restore the characters. The last part applies to values that are
    // still strings.
    if (row->valueNames && XmlEnumNameToValue(row, &value) != S_OK) return S_OK;
    if (FAILED(CoercePropertyValue(own->PropertyId(), &value))) return S_OK;
    if (value.vt() == VT_BSTR) {
        if (unicodeFlag) {
            std::u16string units;
            if (!XmlValueForms::FromHexGroups(value.bstrVal(), &units)) return S_OK;
            value = VARIANT::Bstr(TextCodec::Utf16ToCp1252(units));
        } else if (fromUtf8) {
            value = VARIANT::Bstr(TextCodec::Utf8ToCp1252(value.bstrVal()));
        }
        // The mark goes on last because WriteItem removed it first; added earlier, it would end up
        // in the input of the hexadecimal decoding.
        if (dynamicFlag) value = VARIANT::Bstr(std::string(1, kDynamicImageMark) + value.bstrVal());
    }
    own->SetValue(&value);
    return S_OK;
}
