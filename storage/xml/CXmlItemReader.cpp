#include "storage/xml/CXmlItemReader.h"

#include "storage/xml/XmlValueForms.h"

#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/core/XmlDataDictionary.h"
#include "platform/TextCodec.h"

#include <libxml/parser.h>
#include <libxml/dict.h>
#include <libxml/globals.h>
#include <libxml/xmlerror.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr char kDynamicImageMark = '\x04';
constexpr char kDocumentName[] = "#document";
// The parent key of the document element (no interned name has its address).
const xmlChar kDocumentKey[] = "#document";
// Rows kept for (parent name, name) pairs, and the names kept with them.
constexpr std::size_t kCachedRows = 4096;
constexpr std::size_t kMaxKeptNames = 2048;
// Internal: the document was refused while it was read (a document type
// declaration, nesting too deep).
constexpr HRESULT kDocumentRefused = MakeHResult(0x80040F01u);

// UTF-8 text as Windows-1252 bytes; characters the code page cannot hold
// become '?'.
void AssignCp1252(const char* text, std::size_t length, std::string& out)
{
    for (std::size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            out = TextCodec::Utf8ToCp1252(std::string(text, length));
            return;
        }
    }
    out.assign(text, length);
}

bool IsAscii(const std::string& text)
{
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

std::string ToCp1252(const xmlChar* text)
{
    std::string out;
    if (text) AssignCp1252(reinterpret_cast<const char*>(text), std::strlen(reinterpret_cast<const char*>(text)), out);
    return out;
}

bool IsBlank(const std::string& text)
{
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    }
    return true;
}

// The next UTF-16 code unit of valid UTF-8 text (a character beyond the
// basic plane gives its two surrogates in turn); 0 at the end.
class CUtf16Units {
public:
    explicit CUtf16Units(const xmlChar* text) : m_text(text) {}
    std::uint32_t Next()
    {
        if (m_low) {
            const std::uint32_t low = m_low;
            m_low = 0;
            return low;
        }
        const std::uint32_t c = *m_text;
        if (c == 0) return 0;
        ++m_text;
        if (c < 0x80) return c;
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        std::uint32_t cp = c & (0x3Fu >> extra);
        for (; extra > 0 && *m_text; --extra) cp = (cp << 6) | (*m_text++ & 0x3Fu);
        if (cp < 0x10000) return cp;
        m_low = 0xDC00 + ((cp - 0x10000) & 0x3FF);
        return 0xD800 + ((cp - 0x10000) >> 10);
    }

private:
    const xmlChar* m_text;
    std::uint32_t m_low = 0;
};

// Names in the order of their UTF-16 code units, the order in which the
// attributes of an element were always read.
bool NameBefore(const xmlChar* a, const xmlChar* b)
{
    CUtf16Units ua(a);
    CUtf16Units ub(b);
    for (;;) {
        const std::uint32_t ca = ua.Next();
        const std::uint32_t cb = ub.Next();
        if (ca != cb) return ca < cb;
        if (ca == 0) return false;
    }
}

bool EqualsAsciiIgnoringCase(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; b[i]; ++i) {
        if (i >= a.size()) return false;
        char ca = a[i];
        char cb = b[i];
        if (ca >= 'a' && ca <= 'z') ca = static_cast<char>(ca - 0x20);
        if (cb >= 'a' && cb <= 'z') cb = static_cast<char>(cb - 0x20);
        if (ca != cb) return false;
    }
    return i == a.size();
}

// A pseudo-attribute of the XML declaration ("version", "encoding"); empty
// when there is no declaration or it has none.
std::string DeclarationValue(const char* bytes, std::size_t length, std::string_view name)
{
    std::size_t at = 0;
    if (length >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) at = 3;
    if (length - at < 5 || std::memcmp(bytes + at, "<?xml", 5) != 0) return std::string();
    const std::size_t end = std::string_view(bytes, length).find("?>", at);
    if (end == std::string_view::npos) return std::string();
    const std::string_view declaration(bytes + at, end - at);
    std::size_t p = declaration.find(name);
    if (p == std::string_view::npos) return std::string();
    p += name.size();
    auto skipBlanks = [&] {
        while (p < declaration.size() && (declaration[p] == ' ' || declaration[p] == '\t' || declaration[p] == '\n' ||
                                          declaration[p] == '\r'))
            ++p;
    };
    skipBlanks();
    if (p >= declaration.size() || declaration[p] != '=') return std::string();
    ++p;
    skipBlanks();
    if (p >= declaration.size() || (declaration[p] != '"' && declaration[p] != '\'')) return std::string();
    const char quote = declaration[p++];
    const std::size_t close = declaration.find(quote, p);
    if (close == std::string_view::npos) return std::string();
    return std::string(declaration.substr(p, close - p));
}

// A declaration of one of the sixteen- or thirty-two-bit encodings over a
// text in an eight-bit form was always passed over, and the text read as
// UTF-8.
bool IsWideEncoding(const std::string& name)
{
    for (const char* wide : {"UTF-16", "UTF16", "UCS2", "UCS-2", "ISO-10646-UCS-2", "IBM1200", "IBM-1200", "UCS4",
                             "UCS-4", "UCS_4", "UTF-32", "ISO-10646-UCS-4"}) {
        if (EqualsAsciiIgnoringCase(name, wide)) return true;
    }
    return false;
}

// The bytes at the end of a UTF-8 text that begin a sequence the text ends
// before completing: a reader of UTF-8 waits for the rest of such a
// sequence, and at the end of the text there is none, so they were never
// read.
std::size_t IncompleteUtf8Tail(const char* bytes, std::size_t length)
{
    for (std::size_t back = 1; back <= 6 && back <= length; ++back) {
        const auto c = static_cast<unsigned char>(bytes[length - back]);
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte
        const std::size_t trailing = c >= 0xFC ? (c >= 0xFE ? 0 : 5) : c >= 0xF8 ? 4 : c >= 0xF0 ? 3
                                     : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        return trailing >= back ? back : 0;
    }
    return 0;
}

// A plain decimal integer of at most nine digits (an optional minus sign, no
// blanks): the form every number of a member has.
bool PlainInteger(const std::string& text, std::int64_t* out)
{
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) i = 1;
    if (text.size() <= i || text.size() - i > 9) return false;
    std::int64_t n = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    *out = negative ? -n : n;
    return true;
}

// A plain integer as a value of an integral or boolean type, as the value
// layer's conversion makes it; false for other types and out of range.
bool IntegerValue(VARTYPE vt, std::int64_t n, VARIANT* out)
{
    auto in = [n](std::int64_t lo, std::int64_t hi) { return n >= lo && n <= hi; };
    switch (vt) {
    case VT_BOOL: *out = VARIANT::Bool(n != 0); return true;
    case VT_I1: if (!in(-128, 127)) return false; *out = VARIANT::I1(static_cast<std::int8_t>(n)); return true;
    case VT_I2: if (!in(-32768, 32767)) return false; *out = VARIANT::I2(static_cast<std::int16_t>(n)); return true;
    case VT_I4: *out = VARIANT::I4(static_cast<std::int32_t>(n)); return true;
    case VT_INT: *out = VARIANT::Int(static_cast<std::int32_t>(n)); return true;
    case VT_I8: *out = VARIANT::I8(n); return true;
    case VT_UI1: if (!in(0, 255)) return false; *out = VARIANT::UI1(static_cast<std::uint8_t>(n)); return true;
    case VT_UI2: if (!in(0, 65535)) return false; *out = VARIANT::UI2(static_cast<std::uint16_t>(n)); return true;
    case VT_UI4: if (n < 0) return false; *out = VARIANT::UI4(static_cast<std::uint32_t>(n)); return true;
    case VT_UINT: if (n < 0) return false; *out = VARIANT::UInt(static_cast<std::uint32_t>(n)); return true;
    case VT_UI8: if (n < 0) return false; *out = VARIANT::UI8(static_cast<std::uint64_t>(n)); return true;
    default: return false;
    }
}

// The value converted to the property's type, as CoercePropertyValue does,
// with plain integers converted directly.
HRESULT CoerceText(std::int32_t id, VARIANT* value)
{
    const PROPERTYDESCRIPTOR* d = nullptr;
    const HRESULT hr = FindPropertyDescriptor(id, &d);
    if (hr != S_OK) return hr;
    const auto vt = static_cast<VARTYPE>(d->valueType & 0xFFFF);
    if (vt == VT_USERDEFINED) return S_OK;
    std::int64_t n = 0;
    if (value->vt() == VT_BSTR && PlainInteger(value->bstrVal(), &n) && IntegerValue(vt, n, value)) return S_OK;
    return CoerceVariantToType(vt, value);
}

void Quiet(void*, const char*, ...) {}

// The library's messages of the calling thread (its encoders report to the
// generic channel, not to the parse) are silenced while it reads for us.
class CQuietLibrary {
public:
    CQuietLibrary() : m_function(xmlGenericError), m_context(xmlGenericErrorContext)
    {
        xmlSetGenericErrorFunc(nullptr, &Quiet);
    }
    ~CQuietLibrary() { xmlSetGenericErrorFunc(m_context, m_function); }
    CQuietLibrary(const CQuietLibrary&) = delete;
    CQuietLibrary& operator=(const CQuietLibrary&) = delete;

private:
    xmlGenericErrorFunc m_function;
    void* m_context;
};

void InitializeLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

}  // namespace

// One parse: the parser context, the stack of open elements and the tree.
class CXmlItemReader::CParse {
public:
    // keepDepth: the deepest element that gets items; deeper ones are
    // parsed and passed over.
    CParse(CXmlItemReader& reader, int maxDepth, int keepDepth = INT_MAX)
        : m_reader(reader), m_maxDepth(maxDepth), m_keepDepth(keepDepth)
    {
    }

    // 0, 1 (does not parse), kDocumentRefused or E_OUTOFMEMORY.
    HRESULT Run(const char* bytes, std::size_t length, bool ignoreDeclaredEncoding);
    std::unique_ptr<CQ7DataModelItem> TakeRoot() { return std::move(m_root); }

private:
    // An open element (the first entry is the document).
    struct Frame {
        const xmlChar* key = nullptr;  // the interned name
        CQ7DataModelItem* own = nullptr;     // the element's item
        CQ7DataModelItem* target = nullptr;  // the item its content belongs to
        const XMLDICTIONARYENTRY* row = nullptr;
        bool unicode = false;
        bool encrypted = false;
        bool dynamic = false;
        // The element's value is its first text that is not white space
        // alone (a CDATA section always counts), else, when it has no child
        // elements, its first text. Runs of text between other nodes are
        // separate texts.
        bool inRun = false;
        bool haveFirst = false;
        bool haveFilled = false;
        bool hasElementChild = false;
        std::string run;
        std::string first;
        std::string filled;
    };

    static void OnInternalSubset(void* self, const xmlChar*, const xmlChar*, const xmlChar*);
    static void OnStartElement(void* self, const xmlChar* name, const xmlChar** attributes);
    static void OnEndElement(void* self, const xmlChar* name);
    static void OnCharacters(void* self, const xmlChar* text, int length);
    static void OnCdata(void* self, const xmlChar* text, int length);
    static void OnProcessingInstruction(void* self, const xmlChar*, const xmlChar*);

    // Stops the parse: the document is refused, or memory ran out.
    void Stop(HRESULT why);
    template <typename F>
    static void Guarded(void* self, F&& f);

    void StartElement(const xmlChar* name, const xmlChar** attributes);
    void EndElement();
    void Characters(const char* text, std::size_t length);
    void Cdata(const char* text, std::size_t length);
    static void CloseRun(Frame& frame);
    void ApplyValue(Frame& frame);
    Frame& Push();

    CXmlItemReader& m_reader;
    int m_maxDepth;
    int m_keepDepth;
    xmlParserCtxtPtr m_context = nullptr;
    HRESULT m_stopped = S_OK;
    std::vector<Frame> m_frames;
    std::size_t m_open = 0;  // frames in use
    int m_skipped = 0;       // open elements of a subtree that is not read
    bool m_skipBelowKept = false;  // the subtree lies below the depth kept
    std::unique_ptr<CQ7DataModelItem> m_root;
    std::vector<const xmlChar**> m_attributes;  // scratch
    std::string m_text;      // scratch
};

HRESULT CXmlItemReader::CParse::Run(const char* bytes, std::size_t length, bool ignoreDeclaredEncoding)
{
    if (length > static_cast<std::size_t>(INT_MAX)) return S_FALSE;
    m_context = xmlCreateMemoryParserCtxt(bytes, static_cast<int>(length));
    if (!m_context) return E_OUTOFMEMORY;
    // The names of one text are those of the last, mostly: the reader's
    // table keeps them, so that the rows found for them can be kept too.
    if (m_reader.m_names) {
        xmlDictFree(m_context->dict);
        m_context->dict = m_reader.m_names;
        xmlDictReference(m_context->dict);
    }
    // No network, no limits of the library's own (the transport keeps its
    // size and depth limits), no messages; character and predefined entity
    // references in attribute values as the characters they stand for (a
    // document type, the only source of other entities, is refused before
    // anything in it is read).
    int options = XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOENT;
    if (ignoreDeclaredEncoding) options |= XML_PARSE_IGNORE_ENC;
    xmlCtxtUseOptions(m_context, options);
    if (ignoreDeclaredEncoding) xmlSwitchEncoding(m_context, XML_CHAR_ENCODING_UTF8);

    // The first interface of the library: plain names and attribute pairs,
    // without namespace processing.
    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof handler);
    handler.initialized = 1;
    handler.internalSubset = &OnInternalSubset;
    handler.startElement = &OnStartElement;
    handler.endElement = &OnEndElement;
    handler.characters = &OnCharacters;
    handler.ignorableWhitespace = &OnCharacters;
    handler.cdataBlock = &OnCdata;
    handler.processingInstruction = &OnProcessingInstruction;
    std::memcpy(m_context->sax, &handler, sizeof handler);
    m_context->userData = this;

    Frame& document = Push();
    document.key = kDocumentKey;

    xmlParseDocument(m_context);
    const bool wellFormed = m_context->wellFormed != 0;
    const bool outOfMemory = m_context->errNo == XML_ERR_NO_MEMORY;
    xmlFreeParserCtxt(m_context);
    m_context = nullptr;
    if (m_stopped != S_OK) return m_stopped;
    if (outOfMemory) return E_OUTOFMEMORY;
    if (!wellFormed) return S_FALSE;
    return S_OK;
}

void CXmlItemReader::CParse::Stop(HRESULT why)
{
    if (m_stopped == S_OK) m_stopped = why;
    xmlStopParser(m_context);
}

template <typename F>
void CXmlItemReader::CParse::Guarded(void* self, F&& f)
{
    auto* parse = static_cast<CParse*>(self);
    if (parse->m_stopped != S_OK) return;
    // Nothing may unwind through the library's frames.
    try {
        f(*parse);
    } catch (const std::bad_alloc&) {
        parse->Stop(E_OUTOFMEMORY);
    } catch (...) {
        parse->Stop(E_UNEXPECTED);
    }
}

void CXmlItemReader::CParse::OnInternalSubset(void* self, const xmlChar*, const xmlChar*, const xmlChar*)
{
    // No document type declarations at all: no entities, no external
    // subsets.
    Guarded(self, [](CParse& parse) { parse.Stop(kDocumentRefused); });
}

void CXmlItemReader::CParse::OnStartElement(void* self, const xmlChar* name, const xmlChar** attributes)
{
    Guarded(self, [&](CParse& parse) { parse.StartElement(name, attributes); });
}

void CXmlItemReader::CParse::OnEndElement(void* self, const xmlChar*)
{
    Guarded(self, [](CParse& parse) { parse.EndElement(); });
}

void CXmlItemReader::CParse::OnCharacters(void* self, const xmlChar* text, int length)
{
    Guarded(self, [&](CParse& parse) {
        parse.Characters(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
    });
}

void CXmlItemReader::CParse::OnCdata(void* self, const xmlChar* text, int length)
{
    Guarded(self, [&](CParse& parse) {
        parse.Cdata(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
    });
}

void CXmlItemReader::CParse::OnProcessingInstruction(void* self, const xmlChar*, const xmlChar*)
{
    // A processing instruction ends the text before it.
    Guarded(self, [](CParse& parse) {
        if (parse.m_skipped == 0) CloseRun(parse.m_frames[parse.m_open - 1]);
    });
}

CXmlItemReader::CParse::Frame& CXmlItemReader::CParse::Push()
{
    if (m_open == m_frames.size()) m_frames.emplace_back();
    Frame& frame = m_frames[m_open++];
    frame.own = nullptr;
    frame.target = nullptr;
    frame.row = nullptr;
    frame.unicode = frame.encrypted = frame.dynamic = false;
    frame.inRun = frame.haveFirst = frame.haveFilled = frame.hasElementChild = false;
    return frame;
}

void CXmlItemReader::CParse::StartElement(const xmlChar* name, const xmlChar** attributes)
{
    if (m_skipped > 0) {
        ++m_skipped;
        // Elements passed over below the depth kept are nested no deeper
        // than those read.
        if (m_skipBelowKept && static_cast<int>(m_open) - 1 + m_skipped > m_maxDepth) Stop(kDocumentRefused);
        return;
    }
    {
        Frame& parent = m_frames[m_open - 1];
        CloseRun(parent);
        parent.hasElementChild = true;
    }
    if (static_cast<int>(m_open) > m_maxDepth) {
        Stop(kDocumentRefused);
        return;
    }
    if (static_cast<int>(m_open) > m_keepDepth) {
        m_skipped = 1;
        m_skipBelowKept = true;
        return;
    }

    CQ7DataModelItem* current = m_frames[m_open - 1].target;
    const XMLDICTIONARYENTRY* row = m_reader.Row(m_frames[m_open - 1].key, name);
    // An element the dictionary puts inside an enclosing element that the
    // text left out or named otherwise (an image map's "me" written straight
    // inside "bm") still belongs to the item it stands in.
    if (!row && current) row = m_reader.RowUnderItem(current->PropertyId(), name);
    const bool hasRow = row != nullptr;

    CQ7DataModelItem* own = nullptr;
    if (hasRow) {
        if (!m_root) {
            m_root = std::make_unique<CQ7DataModelItem>(static_cast<std::int32_t>(row->id));
            own = m_root.get();
        } else if (current) {
            auto item = std::make_unique<CQ7DataModelItem>(static_cast<std::int32_t>(row->id));
            own = item.get();
            current->AddChild(item.release());
        } else {
            // A second top-level item has no place in the tree: the element
            // and everything in it are passed over.
            m_skipped = 1;
            m_skipBelowKept = false;
            return;
        }
    }

    Frame& frame = Push();
    frame.key = name;
    frame.own = own;
    frame.target = own ? own : current;
    frame.row = hasRow ? row : nullptr;

    if (!attributes) return;
    // Attributes in the order of their names.
    m_attributes.clear();
    for (const xmlChar** a = attributes; a[0]; a += 2) m_attributes.push_back(a);
    if (m_attributes.size() > 1)
        std::sort(m_attributes.begin(), m_attributes.end(),
                  [](const xmlChar** x, const xmlChar** y) { return NameBefore(x[0], y[0]); });
    for (const xmlChar** a : m_attributes) {
        const XMLDICTIONARYENTRY* attributeRow = m_reader.Row(name, a[0]);
        if (!attributeRow) continue;
        std::string value = ToCp1252(a[1]);
        const auto id = static_cast<std::int32_t>(attributeRow->id);
        if (id == kPropUnicode) { frame.unicode = XmlValueForms::IsFlagTrue(id, value); continue; }
        if (id == kPropEncrypted) { frame.encrypted = XmlValueForms::IsFlagTrue(id, value); continue; }
        if (id == kPropDynamic) { frame.dynamic = XmlValueForms::IsFlagTrue(id, value); continue; }
        if (!frame.target) continue;
        VARIANT v = VARIANT::Bstr(std::move(value));
        if (attributeRow->valueNames) XmlEnumNameToValue(attributeRow, &v);
        auto item = std::make_unique<CQ7DataModelItem>(id);
        item->TakeValue(std::move(v));
        frame.target->AddChild(item.release());
    }
}

void CXmlItemReader::CParse::EndElement()
{
    if (m_skipped > 0) {
        --m_skipped;
        return;
    }
    Frame& frame = m_frames[m_open - 1];
    CloseRun(frame);
    ApplyValue(frame);
    --m_open;
}

void CXmlItemReader::CParse::Characters(const char* text, std::size_t length)
{
    if (m_skipped > 0) return;
    Frame& frame = m_frames[m_open - 1];
    // Only an element with an item of its own has a value.
    if (!frame.own || frame.haveFilled) return;
    if (!frame.inRun) {
        frame.inRun = true;
        frame.run.clear();
    }
    frame.run.append(text, length);
}

void CXmlItemReader::CParse::Cdata(const char* text, std::size_t length)
{
    if (m_skipped > 0) return;
    Frame& frame = m_frames[m_open - 1];
    CloseRun(frame);
    if (!frame.own || frame.haveFilled) return;
    frame.haveFilled = true;
    frame.filled.assign(text, length);
}

void CXmlItemReader::CParse::CloseRun(Frame& frame)
{
    if (!frame.inRun) return;
    frame.inRun = false;
    if (frame.haveFilled) return;
    if (!IsBlank(frame.run)) {
        frame.haveFilled = true;
        frame.filled.swap(frame.run);
    } else if (!frame.haveFirst) {
        frame.haveFirst = true;
        frame.first.swap(frame.run);
    }
}

void CXmlItemReader::CParse::ApplyValue(Frame& frame)
{
    if (!frame.own) return;
    // White space between child elements is layout, not a value.
    std::string* text = frame.haveFilled ? &frame.filled
                        : (!frame.hasElementChild && frame.haveFirst ? &frame.first : nullptr);
    if (!text) return;

    // Text of plain ASCII is taken over as it stands (the frame's buffer
    // goes with it), other text is converted.
    if (IsAscii(*text)) {
        m_text.clear();
        m_text.swap(*text);
    } else {
        m_text = TextCodec::Utf8ToCp1252(*text);
    }
    VARIANT value = VARIANT::Bstr(std::move(m_text));
    m_text = std::string();
    bool fromUtf8 = false;
    if (frame.encrypted) {
        if (FAILED(DecryptXmlValue(&value))) return;
        fromUtf8 = true;  // the cipher ran over UTF-8 bytes
    }
    if (frame.row->valueNames && XmlEnumNameToValue(frame.row, &value) != S_OK) return;
    if (FAILED(CoerceText(frame.own->PropertyId(), &value))) return;
    if (value.vt() == VT_BSTR) {
        if (frame.unicode) {
            std::u16string units;
            if (!XmlValueForms::FromHexGroups(value.bstrVal(), &units)) return;
            value = VARIANT::Bstr(TextCodec::Utf16ToCp1252(units));
        } else if (fromUtf8) {
            value = VARIANT::Bstr(TextCodec::Utf8ToCp1252(value.bstrVal()));
        }
        if (frame.dynamic) value = VARIANT::Bstr(std::string(1, kDynamicImageMark) + value.bstrVal());
    }
    frame.own->TakeValue(std::move(value));
}

CXmlItemReader::CXmlItemReader(int maxDepth) : m_maxDepth(maxDepth), m_rows(kCachedRows)
{
    InitializeLibrary();
    m_names = xmlDictCreate();
}

CXmlItemReader::~CXmlItemReader()
{
    if (m_names) xmlDictFree(m_names);
}

const XMLDICTIONARYENTRY* CXmlItemReader::Row(const unsigned char* parent, const unsigned char* name)
{
    const auto hash = static_cast<std::size_t>(
        (reinterpret_cast<std::uintptr_t>(parent) * 0x9E3779B97F4A7C15ull) ^
        (reinterpret_cast<std::uintptr_t>(name) * 0xC2B2AE3D27D4EB4Full));
    std::size_t slot = (hash >> 20) & (kCachedRows - 1);
    CachedRow* free = nullptr;
    for (int probe = 0; probe < 8; ++probe, slot = (slot + 1) & (kCachedRows - 1)) {
        CachedRow& cached = m_rows[slot];
        if (cached.name == name && cached.parent == parent) return cached.row;
        if (!cached.name) {
            free = &cached;
            break;
        }
    }
    if (parent == kDocumentKey) m_parentName.assign(kDocumentName);
    else AssignCp1252(reinterpret_cast<const char*>(parent), std::strlen(reinterpret_cast<const char*>(parent)), m_parentName);
    AssignCp1252(reinterpret_cast<const char*>(name), std::strlen(reinterpret_cast<const char*>(name)), m_name);
    const XMLDICTIONARYENTRY* row = nullptr;
    if (FindXmlEntryByName(m_parentName.c_str(), m_name.c_str(), &row) != S_OK) row = nullptr;
    if (free) {
        free->parent = parent;
        free->name = name;
        free->row = row;
    }
    return row;
}

const XMLDICTIONARYENTRY* CXmlItemReader::RowUnderItem(std::int32_t itemId, const unsigned char* name)
{
    const auto key = std::make_pair(itemId, name);
    const auto found = m_rowsUnderItem.find(key);
    if (found != m_rowsUnderItem.end()) return found->second;
    AssignCp1252(reinterpret_cast<const char*>(name), std::strlen(reinterpret_cast<const char*>(name)), m_name);
    const XMLDICTIONARYENTRY* row = nullptr;
    if (FindXmlEntryUnderParentId(static_cast<std::uint32_t>(itemId), m_name.c_str(), &row) != S_OK) row = nullptr;
    m_rowsUnderItem.emplace(key, row);
    return row;
}

void CXmlItemReader::Trim()
{
    if (m_names && xmlDictSize(m_names) <= kMaxKeptNames) return;
    if (m_names) xmlDictFree(m_names);
    m_names = xmlDictCreate();
    m_rows.assign(kCachedRows, CachedRow());
    m_rowsUnderItem.clear();
}

HRESULT CXmlItemReader::Read(const char* bytes, std::size_t length, std::unique_ptr<CQ7DataModelItem>* tree)
{
    return ReadToDepth(bytes, length, INT_MAX, tree);
}

HRESULT CXmlItemReader::ReadOutline(const char* bytes, std::size_t length, int keepDepth,
                                    std::unique_ptr<CQ7DataModelItem>* tree)
{
    return ReadToDepth(bytes, length, keepDepth < 1 ? 1 : keepDepth, tree);
}

HRESULT CXmlItemReader::ReadToDepth(const char* bytes, std::size_t length, int keepDepth,
                                    std::unique_ptr<CQ7DataModelItem>* tree)
{
    if (!tree || (!bytes && length)) return E_INVALIDARG;
    tree->reset();
    if (length == 0) return S_FALSE;
    const CQuietLibrary quiet;
    try {
        HRESULT hr = S_OK;
        {
            // Members are XML 1.0; the parser knows no other version, and
            // reading XML 1.1 by the rules of 1.0 would take texts that 1.1
            // refuses.
            const std::string version = DeclarationValue(bytes, length, "version");
            if (!version.empty() && version != "1.0") return S_FALSE;
            const std::string declared = DeclarationValue(bytes, length, "encoding");
            const bool wide = IsWideEncoding(declared);
            std::size_t read = length;
            if (declared.empty() || wide || EqualsAsciiIgnoringCase(declared, "UTF-8") ||
                EqualsAsciiIgnoringCase(declared, "UTF8"))
                read -= IncompleteUtf8Tail(bytes, length);
            CParse parse(*this, m_maxDepth, keepDepth);
            hr = read > 0 ? parse.Run(bytes, read, wide) : S_FALSE;
            Trim();
            if (hr == S_OK) {
                *tree = parse.TakeRoot();
                return S_OK;
            }
        }
        // A document that is not UTF-8 and does not parse as what it says it
        // is: older texts may carry Windows-1252 bytes under a UTF-8 (or no)
        // declaration; read them as what they are. The parse that refused
        // it (a declaration of a document type, nesting too deep) stands.
        if (hr == kDocumentRefused) return S_FALSE;
        if (hr != S_FALSE || XmlValueForms::IsValidUtf8(bytes, length)) return hr;
        const std::string utf8 = TextCodec::Cp1252ToUtf8(std::string(bytes, length));
        if (utf8.find('\0') != std::string::npos) return S_FALSE;
        CParse again(*this, m_maxDepth, keepDepth);
        hr = again.Run(utf8.data(), utf8.size(), true);
        Trim();
        if (hr == S_OK) *tree = again.TakeRoot();
        return hr == kDocumentRefused ? S_FALSE : hr;
    } catch (const std::bad_alloc&) {
        tree->reset();
        return E_OUTOFMEMORY;
    }
}
