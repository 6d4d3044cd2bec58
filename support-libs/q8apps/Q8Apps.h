// The typed form of the application catalogue ("Q8Apps.xma"): one class per
// element type of the catalogue, read from a Xerces-C document. The program
// only reads the catalogue. Required single members are always present after
// a successful read, optional ones may be absent (no attribute has a
// default), repeated ones keep document order. Texts are Windows-1252.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Q8Apps {

// The namespace the root element "StockRoom" must carry, compared exactly.
inline constexpr const char* kCatalogueNamespace = "urn:orvcorp:ravlin5:Q8Apps";

// A failed read: what the catalogue lacks or holds wrongly. The partly built
// tree is never handed out.
class ReadError : public std::runtime_error {
public:
    enum class EKind { ExpectedElement, ExpectedAttribute, UnexpectedElement, UnexpectedEnumerator, Parsing };
    ReadError(EKind kind, const std::string& what) : std::runtime_error(what), m_kind(kind) {}
    EKind Kind() const { return m_kind; }

private:
    EKind m_kind;
};

// The base of every catalogue type: copies are deep; Clone copies through the base.
class Type {
public:
    virtual ~Type() = default;
    virtual std::unique_ptr<Type> Clone() const = 0;
};

// A text with an optional "key" (descriptions, file names, choices).
class Value : public Type {
public:
    Value() = default;
    explicit Value(std::string text) : m_text(std::move(text)) {}
    std::unique_ptr<Type> Clone() const override { return std::make_unique<Value>(*this); }
    const std::string& Text() const { return m_text; }
    const std::optional<std::string>& Key() const { return m_key; }
    void SetKey(std::string key) { m_key = std::move(key); }

private:
    std::string m_text;
    std::optional<std::string> m_key;
};

// An enumeration held by its literal; the value is the literal's position.
template <typename Tag>
class Enumeration : public Type {
public:
    // A text that is no literal throws ReadError (unexpected enumerator).
    explicit Enumeration(const std::string& text) : m_text(text), m_value(ValueOf(text)) {}
    // Made from a value: takes that value's literal.
    explicit Enumeration(int value) : m_text(TextOf(value)), m_value(value) {}
    std::unique_ptr<Type> Clone() const override { return std::make_unique<Enumeration>(*this); }
    const std::string& Text() const { return m_text; }
    int EnumValue() const { return m_value; }

    // The value of a literal (by bisection over the sorted literals); -1 when none.
    static int FindValue(const std::string& text);
    // Throws ReadError (unexpected enumerator) for a text that is no literal.
    static int ValueOf(const std::string& text);
    // The literal of a value; throws std::out_of_range for another value.
    static std::string TextOf(int value);

private:
    std::string m_text;
    int m_value;
};

struct DataTypeTag {};
struct LocationTag {};
struct FrameTypeTag {};
// "Boolean" (0), "Integer" (1), "String" (2).
using eDataType = Enumeration<DataTypeTag>;
// "Left" (0), "Right" (1), "Top" (2), "Bottom" (3), "Center" (4).
using eLocation = Enumeration<LocationTag>;
// "FloatResizeMove" (0) ... "DockBottomFixedNonmove" (6): the window types.
using eType = Enumeration<FrameTypeTag>;

class AspectRatioLimits : public Type {
public:
    std::unique_ptr<Type> Clone() const override { return std::make_unique<AspectRatioLimits>(*this); }
    std::int64_t minWidth = 0;
    std::int64_t minHeight = 0;
    std::optional<std::int64_t> maxWidth;
    std::optional<std::int64_t> maxHeight;
};

class AspectRatio : public Type {
public:
    std::unique_ptr<Type> Clone() const override { return std::make_unique<AspectRatio>(*this); }
    float percent = 0.0f;
    std::int64_t ratioWidth = 0;
    std::int64_t ratioHeight = 0;
};

class AspectRatios : public Type {
public:
    std::unique_ptr<Type> Clone() const override { return std::make_unique<AspectRatios>(*this); }
    std::vector<AspectRatio> AspectRatio_;
};

class Window : public Type {
public:
    std::unique_ptr<Type> Clone() const override { return std::make_unique<Window>(*this); }
    AspectRatioLimits AspectRatioLimits_;
    std::optional<AspectRatios> AspectRatios_;
    bool aspectFixed = false;
};

class Images : public Type {
public:
    std::unique_ptr<Type> Clone() const override { return std::make_unique<Images>(*this); }
    std::optional<Value> ThumbImage;
    std::optional<Value> WindowImage;
};

class StringValues : public Type {
public:
    std::unique_ptr<Type> Clone() const override { return std::make_unique<StringValues>(*this); }
    std::vector<Value> StringValue;
};

class Parameter : public Type {
public:
    Parameter() : eDataType_(0) {}
    std::unique_ptr<Type> Clone() const override { return std::make_unique<Parameter>(*this); }
    std::optional<StringValues> StringValues_;
    std::string name;
    eDataType eDataType_;
    std::string value;
    std::optional<std::string> info;
    std::optional<bool> valueRequired;
    std::optional<std::string> fullName;
};

class Parameters : public Type {
public:
    std::unique_ptr<Type> Clone() const override { return std::make_unique<Parameters>(*this); }
    std::vector<Parameter> Parameter_;
};

class App : public Type {
public:
    std::unique_ptr<Type> Clone() const override { return std::make_unique<App>(*this); }
    Value Info;
    Window Window_;
    Images Images_;
    std::optional<Parameters> Parameters_;
    std::string name;
    std::optional<std::string> packageName;
    std::string appID;
};

class Apps : public Type {
public:
    std::unique_ptr<Type> Clone() const override { return std::make_unique<Apps>(*this); }
    std::vector<App> App_;
};

class Button : public Type {
public:
    Button() : eLocation_(0) {}
    std::unique_ptr<Type> Clone() const override { return std::make_unique<Button>(*this); }
    Value ButtonImage;
    eLocation eLocation_;
    std::int64_t spacing = 0;
    std::optional<std::int64_t> order;
};

class Buttons : public Type {
public:
    std::unique_ptr<Type> Clone() const override { return std::make_unique<Buttons>(*this); }
    std::vector<Button> Button_;
};

class WindowFrame : public Type {
public:
    WindowFrame() : eType_(0) {}
    std::unique_ptr<Type> Clone() const override { return std::make_unique<WindowFrame>(*this); }
    Buttons Buttons_;
    eType eType_;
    std::int64_t edgeSize = 0;
    std::int64_t barSize = 0;
};

class WindowFrames : public Type {
public:
    std::unique_ptr<Type> Clone() const override { return std::make_unique<WindowFrames>(*this); }
    std::vector<WindowFrame> WindowFrame_;
};

class StockRoom : public Type {
public:
    std::unique_ptr<Type> Clone() const override { return std::make_unique<StockRoom>(*this); }
    Apps Apps_;
    WindowFrames WindowFrames_;
    std::string version;
};

// Flags of a read.
enum ReadFlags : unsigned {
    // Xerces-C is initialised already (else the read initialises and
    // terminates it around itself).
    kDontInitialize = 1u,
    // The only flag the program passes: no schema validation (no schema is
    // consulted).
    kDontValidate = 2u,
};

// The largest catalogue text a read takes.
inline constexpr std::size_t kMaxCatalogueBytes = 32u << 20;

// Reads a catalogue from its bytes. No DTD is loaded, no external entity is
// resolved and a DOCTYPE is refused. Throws ReadError.
std::unique_ptr<StockRoom> ReadStockRoom(const std::string& bytes, unsigned flags = kDontValidate);

// While one lives, Xerces-C stays initialised, so that the reads in between
// do not initialise and terminate it around themselves (its initialisation
// builds large static tables). Made and ended on any thread: holds and reads
// take turns.
class ReaderLibraryHold {
public:
    ReaderLibraryHold();
    ~ReaderLibraryHold();
    ReaderLibraryHold(const ReaderLibraryHold&) = delete;
    ReaderLibraryHold& operator=(const ReaderLibraryHold&) = delete;

    // False when Xerces-C could not be initialised (a read then tries itself).
    bool Holds() const { return m_holds; }

private:
    bool m_holds = false;
};

}  // namespace Q8Apps
