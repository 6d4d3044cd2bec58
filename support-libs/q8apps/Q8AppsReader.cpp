// Reading the catalogue: Xerces-C parses the bytes into a document (no DTD,
// no external entities, a DOCTYPE refused), then each element type is read
// by one rule: its child elements are taken in the order of the type's
// content, the first child that cannot be taken ends the visit; required
// members are checked, unknown attributes are ignored.
#include "support-libs/q8apps/Q8Apps.h"

#include "platform/TextCodec.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string_view>

namespace Q8Apps {

using namespace xercesc;

namespace {

// ---- Enumerations ----------------------------------------------------------

template <typename Tag>
struct Literals;

// A literal's position in kTexts is its enumeration value, so inserting or moving one renumbers
// others. The order need not be alphabetical, because FindValue searches a sorted copy.
template <>
struct Literals<DataTypeTag> {
    static constexpr std::array<const char*, 3> kTexts = {"Boolean", "Integer", "String"};
};
template <>
struct Literals<LocationTag> {
    static constexpr std::array<const char*, 5> kTexts = {"Left", "Right", "Top", "Bottom", "Center"};
};
template <>
struct Literals<FrameTypeTag> {
    static constexpr std::array<const char*, 7> kTexts = {
        "FloatResizeMove",       "FloatFixedMove",        "FloatFixedNonmove",     "DockLeftFixedNonmove",
        "DockRightFixedNonmove", "DockTopFixedNonmove",   "DockBottomFixedNonmove"};
};

// ---- Text ------------------------------------------------------------------

std::string Narrow(const XMLCh* text)
{
    // Null becomes an empty string, so callers can pass on what Xerces-C returns without a check
    // of their own.
    if (!text) return {};
    std::u16string wide;
    for (const XMLCh* p = text; *p; ++p) wide.push_back(static_cast<char16_t>(*p));
    return TextCodec::Utf16ToCp1252(wide);
}

// The comparison is exact, letter case included. A shorter text differs at its own terminating
// zero, so the loop does not run past its end; the last test refuses a longer one, such as "Apps"
// for "App".
bool Equals(const XMLCh* text, const char* ascii)
{
    if (!text) return false;
    std::size_t i = 0;
    for (; ascii[i]; ++i)
        if (text[i] != static_cast<XMLCh>(static_cast<unsigned char>(ascii[i]))) return false;
    return text[i] == 0;
}

// An empty URI counts as none, the same as a null one.
bool HasNamespace(const DOMNode* node)
{
    const XMLCh* uri = node->getNamespaceURI();
    return uri && *uri;
}

// Xerces-C gives a null local name for nodes made without namespace support; their node name then
// serves instead.
const XMLCh* LocalName(const DOMNode* node)
{
    const XMLCh* name = node->getLocalName();
    return name ? name : node->getNodeName();
}

// XML Schema white-space collapse for the atomic types.
std::string_view Collapse(const std::string& text)
{
    // The view points into the argument and must not outlive it, so callers that need a string
    // copy it. White space is removed only at the two ends; inside a number it stays, and the
    // number is then refused.
    std::string_view v(text);
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t' || v.front() == '\n' || v.front() == '\r'))
        v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\n' || v.back() == '\r'))
        v.remove_suffix(1);
    return v;
}

[[noreturn]] void Fail(ReadError::EKind kind, const std::string& what) { throw ReadError(kind, what); }

std::int64_t ToLong(const std::string& name, const std::string& text)
{
    const std::string v(Collapse(text));
    std::size_t digits = (!v.empty() && (v[0] == '+' || v[0] == '-')) ? 1 : 0;
    // The characters are checked before strtoll runs, because strtoll would stop quietly at the
    // first wrong one and read "12px" as 12. " +12 " gives 12, while an empty text, "-" and "1 2"
    // throw.
    if (digits == v.size() || v.find_first_not_of("0123456789", digits) != std::string::npos)
        Fail(ReadError::EKind::Parsing, "invalid long in attribute " + name);
    // strtoll reports overflow through errno and does not clear it on success, so a leftover
    // ERANGE from an earlier call would otherwise refuse a good number.
    errno = 0;
    const long long n = std::strtoll(v.c_str(), nullptr, 10);
    if (errno == ERANGE) Fail(ReadError::EKind::Parsing, "long out of range in attribute " + name);
    return n;
}

float ToFloat(const std::string& name, const std::string& text)
{
    const std::string v(Collapse(text));
    // The special names have to be compared first, since the character check below would refuse
    // their letters.
    if (v == "INF" || v == "+INF") return INFINITY;
    if (v == "-INF") return -INFINITY;
    if (v == "NaN") return NAN;
    // Decimal digits with an optional sign, point and exponent; no hex, no "inf".
    if (v.empty() || v.find_first_not_of("0123456789+-.eE") != std::string::npos)
        Fail(ReadError::EKind::Parsing, "invalid float in attribute " + name);
    char* end = nullptr;
    const float f = std::strtof(v.c_str(), &end);
    // The character check lets texts such as "1-2" or "1e" through; strtof stops early on them,
    // and the end pointer shows it.
    if (end != v.c_str() + v.size()) Fail(ReadError::EKind::Parsing, "invalid float in attribute " + name);
    return f;
}

// Unlike the number conversions this does not throw: a text other than "true" or "1" is false, and
// so is "TRUE".
bool ToBool(const std::string& text)
{
    const std::string_view v = Collapse(text);
    return v == "true" || v == "1";
}

// ---- The reading rule ------------------------------------------------------

// The child elements of one element, taken in content order.
class CChildCursor {
public:
    // Text and comments between the elements are dropped here, so layout does not affect the order
    // of the children. The pointers are borrowed from the document, which has to outlive the
    // cursor.
    explicit CChildCursor(const DOMElement& element)
    {
        for (const DOMNode* n = element.getFirstChild(); n; n = n->getNextSibling())
            if (n->getNodeType() == DOMNode::ELEMENT_NODE) m_children.push_back(static_cast<const DOMElement*>(n));
    }
    // The next child when it is an unqualified element of that name.
    const DOMElement* Single(const char* name)
    {
        if (m_next >= m_children.size()) return nullptr;
        const DOMElement* child = m_children[m_next];
        // On a mismatch m_next stays where it is, so an absent optional child leaves the current
        // one for the next call. Callers must therefore ask in content order.
        if (HasNamespace(child) || !Equals(LocalName(child), name)) return nullptr;
        ++m_next;
        return child;
    }
    // Every consecutive child of that name.
    std::vector<const DOMElement*> Repeated(const char* name)
    {
        // The run ends at the first child of another name: for App, Other, App only the first App
        // is taken. No match gives an empty list, not an error.
        std::vector<const DOMElement*> taken;
        while (const DOMElement* child = Single(name)) taken.push_back(child);
        return taken;
    }

private:
    std::vector<const DOMElement*> m_children;
    std::size_t m_next = 0;
};

const DOMElement& Required(const DOMElement* child, const char* name)
{
    // Single reports an absent child as null; this is where a null for a mandatory one becomes an
    // error, so what is returned refers to a real element.
    if (!child) Fail(ReadError::EKind::ExpectedElement, std::string("expected element ") + name);
    return *child;
}

// The unqualified attributes of one element, by name.
class CAttributes {
public:
    // The map belongs to the element, so this object is valid only as long as the document is.
    explicit CAttributes(const DOMElement& element) : m_map(element.getAttributes()) {}
    std::optional<std::string> Find(const char* name) const
    {
        if (!m_map) return std::nullopt;
        for (XMLSize_t i = 0; i < m_map->getLength(); ++i) {
            const DOMNode* a = m_map->item(i);
            // Attributes with a namespace, such as xsi:schemaLocation, are passed over. One that
            // is present but empty gives an empty string, not nullopt, so it satisfies a required
            // attribute.
            if (!HasNamespace(a) && Equals(LocalName(a), name)) return Narrow(a->getNodeValue());
        }
        return std::nullopt;
    }
    std::string Required(const char* name) const
    {
        std::optional<std::string> text = Find(name);
        if (!text) Fail(ReadError::EKind::ExpectedAttribute, std::string("expected attribute ") + name);
        return *text;
    }
    std::optional<std::int64_t> Long(const char* name) const
    {
        std::optional<std::string> text = Find(name);
        // Absence is accepted here, but a value that is present and malformed still throws from
        // ToLong.
        if (!text) return std::nullopt;
        return ToLong(name, *text);
    }

private:
    const DOMNamedNodeMap* m_map;
};

// getTextContent joins the text of nested elements too, and white space around the text is kept.
std::string TextContent(const DOMElement& element) { return Narrow(element.getTextContent()); }

Value ReadValue(const DOMElement& e)
{
    Value value(TextContent(e));
    if (std::optional<std::string> key = CAttributes(e).Find("key")) value.SetKey(std::move(*key));
    return value;
}

std::optional<Value> OptionalValue(const DOMElement* e)
{
    // Takes the result of Single as it comes, so an absent child turns into an absent member.
    if (!e) return std::nullopt;
    return ReadValue(*e);
}

AspectRatioLimits ReadLimits(const DOMElement& e)
{
    AspectRatioLimits limits;
    const CAttributes a(e);
    std::optional<std::string> minWidth = a.Find("minWidth"), minHeight = a.Find("minHeight");
    // The optional limits are converted before the required ones are checked, so with a malformed
    // maxWidth and no minWidth the error names maxWidth.
    limits.maxWidth = a.Long("maxWidth");
    limits.maxHeight = a.Long("maxHeight");
    if (!minWidth) Fail(ReadError::EKind::ExpectedAttribute, "expected attribute minWidth");
    if (!minHeight) Fail(ReadError::EKind::ExpectedAttribute, "expected attribute minHeight");
    limits.minWidth = ToLong("minWidth", *minWidth);
    limits.minHeight = ToLong("minHeight", *minHeight);
    return limits;
}

AspectRatio ReadRatio(const DOMElement& e)
{
    const CAttributes a(e);
    std::optional<std::string> percent = a.Find("percent"), w = a.Find("ratioWidth"), h = a.Find("ratioHeight");
    // All three are checked for presence before one is converted, so a missing attribute is
    // reported ahead of a malformed one.
    if (!percent) Fail(ReadError::EKind::ExpectedAttribute, "expected attribute percent");
    if (!w) Fail(ReadError::EKind::ExpectedAttribute, "expected attribute ratioWidth");
    if (!h) Fail(ReadError::EKind::ExpectedAttribute, "expected attribute ratioHeight");
    AspectRatio ratio;
    ratio.percent = ToFloat("percent", *percent);
    ratio.ratioWidth = ToLong("ratioWidth", *w);
    ratio.ratioHeight = ToLong("ratioHeight", *h);
    return ratio;
}

Window ReadWindow(const DOMElement& e)
{
    CChildCursor c(e);
    const DOMElement* limits = c.Single("AspectRatioLimits");
    const DOMElement* ratios = c.Single("AspectRatios");
    const DOMElement& limitsElement = Required(limits, "AspectRatioLimits");
    Window window;
    window.aspectFixed = ToBool(CAttributes(e).Required("aspectFixed"));
    window.AspectRatioLimits_ = ReadLimits(limitsElement);
    // An "AspectRatios" element without entries gives a present but empty list, which differs from
    // the absent member left when there is no such element.
    if (ratios) {
        AspectRatios list;
        CChildCursor rc(*ratios);
        for (const DOMElement* r : rc.Repeated("AspectRatio")) list.AspectRatio_.push_back(ReadRatio(*r));
        window.AspectRatios_ = std::move(list);
    }
    return window;
}

Parameter ReadParameter(const DOMElement& e)
{
    CChildCursor c(e);
    const DOMElement* values = c.Single("StringValues");
    const CAttributes a(e);
    std::optional<std::string> name = a.Find("name"), type = a.Find("eDataType"), value = a.Find("value");
    Parameter p;
    p.info = a.Find("info");
    if (std::optional<std::string> required = a.Find("valueRequired")) p.valueRequired = ToBool(*required);
    p.fullName = a.Find("fullName");
    if (!name) Fail(ReadError::EKind::ExpectedAttribute, "expected attribute name");
    if (!type) Fail(ReadError::EKind::ExpectedAttribute, "expected attribute eDataType");
    if (!value) Fail(ReadError::EKind::ExpectedAttribute, "expected attribute value");
    p.name = *name;
    // The literals are compared exactly, so white space around the type has to go first: " Integer
    // " gives 1. An unknown literal throws. The name and the value above and below keep their
    // white space.
    p.eDataType_ = eDataType(std::string(Collapse(*type)));
    p.value = *value;
    if (values) {
        StringValues list;
        CChildCursor vc(*values);
        for (const DOMElement* v : vc.Repeated("StringValue")) list.StringValue.push_back(ReadValue(*v));
        p.StringValues_ = std::move(list);
    }
    return p;
}

App ReadApp(const DOMElement& e)
{
    CChildCursor c(e);
    // These calls follow the content order, and swapping them changes what is accepted. With the
    // children Window, Info, Images, the first call meets Window and gives null, the second takes
    // Window, the third meets Info and gives null, and the read fails with "expected element
    // Info".
    const DOMElement* info = c.Single("Info");
    const DOMElement* window = c.Single("Window");
    const DOMElement* images = c.Single("Images");
    const DOMElement* parameters = c.Single("Parameters");
    const DOMElement& infoElement = Required(info, "Info");
    const DOMElement& windowElement = Required(window, "Window");
    const DOMElement& imagesElement = Required(images, "Images");
    const CAttributes a(e);
    std::optional<std::string> name = a.Find("name"), appID = a.Find("appID");
    App app;
    app.packageName = a.Find("packageName");
    if (!name) Fail(ReadError::EKind::ExpectedAttribute, "expected attribute name");
    if (!appID) Fail(ReadError::EKind::ExpectedAttribute, "expected attribute appID");
    app.name = *name;
    app.appID = *appID;
    app.Info = ReadValue(infoElement);
    app.Window_ = ReadWindow(windowElement);
    CChildCursor ic(imagesElement);
    // Either image may be absent. With WindowImage placed first, ThumbImage is not found,
    // WindowImage is taken, and the ThumbImage behind it is left unread without an error.
    app.Images_.ThumbImage = OptionalValue(ic.Single("ThumbImage"));
    app.Images_.WindowImage = OptionalValue(ic.Single("WindowImage"));
    if (parameters) {
        Parameters list;
        CChildCursor pc(*parameters);
        for (const DOMElement* p : pc.Repeated("Parameter")) list.Parameter_.push_back(ReadParameter(*p));
        app.Parameters_ = std::move(list);
    }
    return app;
}

Button ReadButton(const DOMElement& e)
{
    CChildCursor c(e);
    const DOMElement& image = Required(c.Single("ButtonImage"), "ButtonImage");
    const CAttributes a(e);
    std::optional<std::string> location = a.Find("eLocation"), spacing = a.Find("spacing");
    Button button;
    button.order = a.Long("order");
    // The Button constructor presets location 0 ("Left"), but a missing attribute throws here, so
    // the preset does not pass for a value from the catalogue.
    if (!location) Fail(ReadError::EKind::ExpectedAttribute, "expected attribute eLocation");
    if (!spacing) Fail(ReadError::EKind::ExpectedAttribute, "expected attribute spacing");
    button.ButtonImage = ReadValue(image);
    button.eLocation_ = eLocation(std::string(Collapse(*location)));
    button.spacing = ToLong("spacing", *spacing);
    return button;
}

WindowFrame ReadFrame(const DOMElement& e)
{
    CChildCursor c(e);
    const DOMElement& buttons = Required(c.Single("Buttons"), "Buttons");
    const CAttributes a(e);
    std::optional<std::string> type = a.Find("eType"), edge = a.Find("edgeSize"), bar = a.Find("barSize");
    if (!type) Fail(ReadError::EKind::ExpectedAttribute, "expected attribute eType");
    if (!edge) Fail(ReadError::EKind::ExpectedAttribute, "expected attribute edgeSize");
    if (!bar) Fail(ReadError::EKind::ExpectedAttribute, "expected attribute barSize");
    WindowFrame frame;
    CChildCursor bc(buttons);
    // The "Buttons" element is mandatory, but it may be empty; the frame then has no buttons.
    for (const DOMElement* b : bc.Repeated("Button")) frame.Buttons_.Button_.push_back(ReadButton(*b));
    frame.eType_ = eType(std::string(Collapse(*type)));
    frame.edgeSize = ToLong("edgeSize", *edge);
    frame.barSize = ToLong("barSize", *bar);
    return frame;
}

std::unique_ptr<StockRoom> ReadRoot(const DOMElement& root)
{
    // The root must carry the namespace while Single refuses children that have one. The root
    // therefore needs a prefixed declaration: a default one would extend to "Apps" and
    // "WindowFrames" as well, and they would not be found.
    if (!Equals(LocalName(&root), "StockRoom") || !Equals(root.getNamespaceURI(), kCatalogueNamespace))
        Fail(ReadError::EKind::UnexpectedElement, "unexpected element " + Narrow(root.getNodeName()));
    CChildCursor c(root);
    const DOMElement* apps = c.Single("Apps");
    const DOMElement* frames = c.Single("WindowFrames");
    const DOMElement& appsElement = Required(apps, "Apps");
    const DOMElement& framesElement = Required(frames, "WindowFrames");
    auto room = std::make_unique<StockRoom>();
    room->version = CAttributes(root).Required("version");
    CChildCursor ac(appsElement);
    // An error in one App or WindowFrame ends the whole read; the unique_ptr frees what was built
    // so far as the exception leaves.
    for (const DOMElement* app : ac.Repeated("App")) room->Apps_.App_.push_back(ReadApp(*app));
    CChildCursor fc(framesElement);
    for (const DOMElement* frame : fc.Repeated("WindowFrame"))
        room->WindowFrames_.WindowFrame_.push_back(ReadFrame(*frame));
    return room;
}

// Collects every diagnostic of the parse.
class CCollectingErrorHandler : public DOMErrorHandler {
public:
    bool handleError(const DOMError& error) override
    {
        // Warnings are dropped. The failure is kept in a flag of its own, because a message could
        // be empty and the text alone would then not show it.
        if (error.getSeverity() != DOMError::DOM_SEVERITY_WARNING) {
            if (!m_text.empty()) m_text += "; ";
            m_text += Narrow(error.getMessage());
            m_failed = true;
        }
        return true;  // go on collecting; the read fails after the parse
    }
    bool Failed() const { return m_failed; }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
    bool m_failed = false;
};

// Xerces-C's initialisation is counted but not thread-safe: reads (the
// provider's load and the update's check of a fetched catalogue) take turns.
std::mutex& ReadMutex()
{
    // A function-local static is built once, on first use, even with several threads, so the mutex
    // is ready for whichever read or hold comes first.
    static std::mutex mutex;
    return mutex;
}

class CXercesScope {
public:
    explicit CXercesScope(bool initialize) : m_initialized(initialize)
    {
        // If Initialize throws, the constructor has not finished and the destructor does not run,
        // so Terminate is not called without a matching Initialize.
        if (m_initialized) XMLPlatformUtils::Initialize();
    }
    ~CXercesScope()
    {
        if (m_initialized) XMLPlatformUtils::Terminate();
    }
    CXercesScope(const CXercesScope&) = delete;
    CXercesScope& operator=(const CXercesScope&) = delete;

private:
    bool m_initialized;
};

std::unique_ptr<StockRoom> ParseAndRead(const std::string& bytes)
{
    // "LS" is the DOM feature name for load and save; it asks the registry for an implementation
    // that can create a DOMLSParser.
    static const XMLCh kLs[] = {'L', 'S', 0};
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(kLs);
    if (!impl) Fail(ReadError::EKind::Parsing, "no XML parser");
    // The handler and the security manager are handed to the parser as plain pointers. Declared
    // before it, they are destroyed after it.
    CCollectingErrorHandler errors;
    SecurityManager security;
    security.setEntityExpansionLimit(100);
    // A DOMLSParser is given back with release(), not delete, and its document goes with it. Being
    // local to this function, it is gone before the caller's CXercesScope terminates the library.
    std::unique_ptr<DOMLSParser, void (*)(DOMLSParser*)> parser(
        static_cast<DOMImplementationLS*>(impl)->createLSParser(DOMImplementationLS::MODE_SYNCHRONOUS, nullptr),
        [](DOMLSParser* p) { p->release(); });
    DOMConfiguration* config = parser->getDomConfig();
    config->setParameter(XMLUni::fgDOMErrorHandler, static_cast<DOMErrorHandler*>(&errors));
    // Without namespace processing the nodes would carry no namespace URI, and ReadRoot would
    // refuse every catalogue.
    config->setParameter(XMLUni::fgDOMNamespaces, true);
    config->setParameter(XMLUni::fgDOMValidate, false);
    config->setParameter(XMLUni::fgXercesSchema, false);
    // Refusing the DOCTYPE already keeps out entities declared in the text; the settings for the
    // DTD, entity resolution and expansion hold independently of it.
    config->setParameter(XMLUni::fgDOMDisallowDoctype, true);
    config->setParameter(XMLUni::fgXercesLoadExternalDTD, false);
    config->setParameter(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    config->setParameter(XMLUni::fgXercesSecurityManager, static_cast<void*>(&security));
    config->setParameter(XMLUni::fgDOMEntities, false);
    config->setParameter(XMLUni::fgDOMElementContentWhitespace, false);

    // The name is only an identifier for the source; the bytes come from memory. Both false
    // arguments mean "not adopted": the buffer stays the caller's, and the wrapper must not delete
    // a source that lives on the stack.
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), "Q8Apps.xma", false);
    Wrapper4InputSource input(&source, false);
    DOMDocument* document = nullptr;
    try {
        document = parser->parse(&input);
    } catch (const XMLException& e) {
        // The message is copied into a ReadError at once, so nothing that leaves this function
        // depends on Xerces-C, which may be terminated before the caller sees the error.
        Fail(ReadError::EKind::Parsing, "parsing: " + Narrow(e.getMessage()));
    } catch (const DOMException& e) {
        Fail(ReadError::EKind::Parsing, "parsing: " + Narrow(e.getMessage()));
    }
    // Because the handler lets the parse go on, a document may be returned despite errors, so the
    // handler is asked as well as the pointer.
    if (errors.Failed() || !document || !document->getDocumentElement())
        Fail(ReadError::EKind::Parsing, "parsing: " + (errors.Text().empty() ? std::string("no document") : errors.Text()));
    return ReadRoot(*document->getDocumentElement());  // the parser owns the document
}

}  // namespace

template <typename Tag>
int Enumeration<Tag>::FindValue(const std::string& text)
{
    // For eLocation the sorted table is Bottom 3, Center 4, Left 0, Right 1, Top 2. "Left" is
    // found and gives 0; "Middle" lands on Right, which is not equal, and gives -1.
    const auto& texts = Literals<Tag>::kTexts;
    // The literals sorted, each with its value, searched by bisection.
    static const std::vector<std::pair<std::string_view, int>> sorted = [&texts] {
        std::vector<std::pair<std::string_view, int>> v;
        // The position is stored beside the literal because sorting loses it. The views point at
        // string literals, which last as long as the program.
        for (std::size_t i = 0; i < texts.size(); ++i) v.emplace_back(texts[i], static_cast<int>(i));
        std::sort(v.begin(), v.end());
        return v;
    }();
    auto it = std::lower_bound(sorted.begin(), sorted.end(), std::string_view(text),
                               [](const auto& entry, std::string_view t) { return entry.first < t; });
    return it != sorted.end() && it->first == text ? it->second : -1;
}

template <typename Tag>
int Enumeration<Tag>::ValueOf(const std::string& text)
{
    const int value = FindValue(text);
    if (value < 0) Fail(ReadError::EKind::UnexpectedEnumerator, "unexpected enumerator " + text);
    return value;
}

template <typename Tag>
std::string Enumeration<Tag>::TextOf(int value)
{
    const auto& texts = Literals<Tag>::kTexts;
    // The constructor from a value calls this while it sets its first member, so no Enumeration
    // with a value outside its table can be made that way.
    if (value < 0 || static_cast<std::size_t>(value) >= texts.size()) throw std::out_of_range("enumeration value");
    return texts[static_cast<std::size_t>(value)];
}

// The member templates are defined in this file and rest on Literals, which is local to it, so
// other files link against these instantiations. A new tag needs its Literals and a line here.
template class Enumeration<DataTypeTag>;
template class Enumeration<LocationTag>;
template class Enumeration<FrameTypeTag>;

std::unique_ptr<StockRoom> ReadStockRoom(const std::string& bytes, unsigned flags)
{
    if (bytes.size() > kMaxCatalogueBytes) Fail(ReadError::EKind::Parsing, "parsing: the catalogue is too large");
    // The lock comes before the scope, so initialising, parsing and terminating all happen under
    // it; destruction in reverse order releases it last.
    std::lock_guard guard(ReadMutex());
    CXercesScope scope((flags & kDontInitialize) == 0);
    return ParseAndRead(bytes);
}

ReaderLibraryHold::ReaderLibraryHold()
{
    std::lock_guard guard(ReadMutex());
    try {
        // This adds one to the library's count, so the Initialize and Terminate pair of a read in
        // between does not bring it to zero, and the tables stay.
        XMLPlatformUtils::Initialize();
        m_holds = true;
    } catch (...) {
        // Without a hold every read initialises the library itself.
        m_holds = false;
    }
}

ReaderLibraryHold::~ReaderLibraryHold()
{
    // A hold that failed has nothing to give back; terminating here would take away a count that
    // belongs to someone else. m_holds is set only in the constructor, so it is read without the
    // lock.
    if (!m_holds) return;
    std::lock_guard guard(ReadMutex());
    XMLPlatformUtils::Terminate();
}

}  // namespace Q8Apps
