// The catalogue reader over XML texts made here: what each text reads as,
// and which texts are refused with which kind of error.
#include "support-libs/q8apps/Q8Apps.h"

#include <gtest/gtest.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace Q8Apps;

namespace {

// Runs ReadStockRoom over catalogue texts put together by small builder functions and checks
// either the resulting object tree or the kind of ReadError thrown. Most cases are rows of one
// table, in which each row replaces a single part of an otherwise valid catalogue. Separate tests
// cover the enumerations by text and number, the independence of cloned objects, and how a
// ReaderLibraryHold keeps Xerces-C initialised between reads. That last test looks at process-wide
// library state, so it needs every earlier hold to have ended.
const std::string kNs = kCatalogueNamespace;

// Wraps applications and frames in a complete document; passing an empty string for frames leaves
// that element out. The XML declaration with its newline is exactly 39 characters, and the DOCTYPE
// row cuts it off by that number, so a change to the declaration must change that row too.
std::string Room(const std::string& apps, const std::string& frames = "<WindowFrames xmlns=\"\"/>",
                 const std::string& rootAttributes = "")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StockRoom xmlns=\"" + kNs + "\" version=\"3\"" +
           rootAttributes + ">" + apps + frames + "</StockRoom>";
}

// An application whose children the test can replace; each part defaults to a valid one.
std::string AppXml(const std::string& children = "", const std::string& attributes = " name=\"Clock\" appID=\"A1\"")
{
    // Children and attributes are unqualified: the default namespace is reset.
    return "<Apps xmlns=\"\"><App" + attributes + ">" +
           (children.empty() ? "<Info>Shows the time</Info><Window aspectFixed=\"false\">"
                               "<AspectRatioLimits minWidth=\"200\" minHeight=\"100\"/></Window><Images/>"
                             : children) +
           "</App></Apps>";
}

// The argument is the whole attribute text of Window, so an empty string produces a Window without
// aspectFixed. Images stays empty, which is valid because both image names are optional.
std::string WindowAndImages(const std::string& window = "aspectFixed=\"false\"")
{
    return "<Window " + window + "><AspectRatioLimits minWidth=\"200\" minHeight=\"100\"/></Window><Images/>";
}

// Parameters has to come last: the reader takes children in the fixed order Info, Window, Images,
// Parameters and does not go back for one it has passed.
std::string WithParameters(const std::string& parameters)
{
    return AppXml("<Info>i</Info>" + WindowAndImages() + "<Parameters>" + parameters + "</Parameters>");
}

// One table case. Rows that are expected to read still need some kind and name Parsing, which is
// not looked at for them. The check may be null, as it is for the refused rows.
struct Row {
    const char* name;
    std::string xml;
    bool reads;
    ReadError::EKind kind;  // when refused
    std::function<void(const StockRoom&)> check;
};

}  // namespace

TEST(CatalogueReaderTest, ReadsAndRefusals)
{
    using K = ReadError::EKind;
    // The kinds follow from where reading stops. A missing or misplaced child is ExpectedElement,
    // a missing attribute ExpectedAttribute, a wrong root UnexpectedElement and an unknown
    // enumeration text UnexpectedEnumerator. Malformed XML, any DOCTYPE and a number that does not
    // parse are Parsing. An unknown child is no error in itself: after Images, an Extra element
    // ends the children, so the Parameters behind it are never seen and the application reads as
    // having none.
    const std::vector<Row> rows = {
        {"minimal application", Room(AppXml()), true, K::Parsing,
         [](const StockRoom& r) {
             // A fatal assertion in a check leaves only that lambda, which is enough to keep the
             // index below in range; the table goes on with the next row.
             ASSERT_EQ(r.Apps_.App_.size(), 1u);
             const App& a = r.Apps_.App_[0];
             EXPECT_EQ(r.version, "3");
             EXPECT_EQ(a.name, "Clock");
             EXPECT_EQ(a.appID, "A1");
             // Optional attributes and elements that are absent stay empty instead of getting a
             // default value.
             EXPECT_FALSE(a.packageName);
             EXPECT_EQ(a.Info.Text(), "Shows the time");
             EXPECT_FALSE(a.Window_.aspectFixed);
             EXPECT_EQ(a.Window_.AspectRatioLimits_.minWidth, 200);
             EXPECT_EQ(a.Window_.AspectRatioLimits_.minHeight, 100);
             EXPECT_FALSE(a.Window_.AspectRatioLimits_.maxWidth);
             EXPECT_FALSE(a.Window_.AspectRatios_);  // no presets
             EXPECT_FALSE(a.Parameters_);           // no parameters
             EXPECT_FALSE(a.Images_.ThumbImage);
         }},
        {"no applications", Room("<Apps xmlns=\"\"/>", "<WindowFrames xmlns=\"\"/>"), true, K::Parsing,
         [](const StockRoom& r) { EXPECT_TRUE(r.Apps_.App_.empty()); }},
        {"Window before Info ends the visit", Room(AppXml(WindowAndImages() + "<Info>i</Info>")), false,
         K::ExpectedElement, nullptr},
        {"missing Images", Room(AppXml("<Info>i</Info><Window aspectFixed=\"1\"><AspectRatioLimits minWidth=\"1\" "
                                       "minHeight=\"2\"/></Window>")),
         false, K::ExpectedElement, nullptr},
        {"unknown child ends the children and is ignored",
         Room(AppXml("<Info>i</Info>" + WindowAndImages() + "<Extra/><Parameters><Parameter name=\"p\" "
                     "eDataType=\"Integer\" value=\"1\"/></Parameters>")),
         true, K::Parsing, [](const StockRoom& r) { EXPECT_FALSE(r.Apps_.App_[0].Parameters_); }},
        {"unknown attributes are ignored",
         Room(AppXml("", " name=\"Clock\" colour=\"red\" appID=\"A1\" packageName=\"com.x\"")), true, K::Parsing,
         [](const StockRoom& r) { EXPECT_EQ(r.Apps_.App_[0].packageName.value_or(""), "com.x"); }},
        {"missing appID", Room(AppXml("", " name=\"Clock\"")), false, K::ExpectedAttribute, nullptr},
        {"qualified appID does not count",
         Room(AppXml("", " xmlns:o=\"urn:other\" name=\"Clock\" o:appID=\"A1\"")), false, K::ExpectedAttribute,
         nullptr},
        {"qualified child does not match", Room(AppXml("<o:Info xmlns:o=\"urn:o\">i</o:Info>" + WindowAndImages())),
         false, K::ExpectedElement, nullptr},
        {"missing aspectFixed", Room(AppXml("<Info>i</Info>" + WindowAndImages("")) ), false, K::ExpectedAttribute,
         nullptr},
        {"aspectFixed 1 is true", Room(AppXml("<Info>i</Info>" + WindowAndImages("aspectFixed=\"1\""))), true,
         K::Parsing, [](const StockRoom& r) { EXPECT_TRUE(r.Apps_.App_[0].Window_.aspectFixed); }},
        {"aspectFixed yes is false", Room(AppXml("<Info>i</Info>" + WindowAndImages("aspectFixed=\"yes\""))), true,
         K::Parsing, [](const StockRoom& r) { EXPECT_FALSE(r.Apps_.App_[0].Window_.aspectFixed); }},
        {"parameters, choices, valueRequired",
         Room(WithParameters("<Parameter name=\"Mode\" eDataType=\"String\" value=\"a\" valueRequired=\"1\" "
                             "info=\"The mode\"><StringValues><StringValue key=\"Auto\">a</StringValue>"
                             "<StringValue>m</StringValue></StringValues></Parameter>"
                             "<Parameter name=\"On\" eDataType=\"Boolean\" value=\"true\" valueRequired=\"yes\"/>")),
         true, K::Parsing,
         [](const StockRoom& r) {
             const auto& ps = r.Apps_.App_[0].Parameters_->Parameter_;
             // The size is asserted first, since the lines below index both entries.
             ASSERT_EQ(ps.size(), 2u);
             EXPECT_EQ(ps[0].eDataType_.EnumValue(), 2);
             EXPECT_TRUE(ps[0].valueRequired.value_or(false));
             EXPECT_EQ(ps[0].info.value_or(""), "The mode");
             ASSERT_EQ(ps[0].StringValues_->StringValue.size(), 2u);
             EXPECT_EQ(ps[0].StringValues_->StringValue[0].Key().value_or(""), "Auto");
             // The reader reports a missing key as missing. Using the text in place of the key is
             // left to the provider.
             EXPECT_FALSE(ps[0].StringValues_->StringValue[1].Key());
             EXPECT_EQ(ps[0].StringValues_->StringValue[1].Text(), "m");
             EXPECT_EQ(ps[1].eDataType_.EnumValue(), 0);
             // Presence and value are checked apart: valueRequired="yes" is present, but only "1"
             // and "true" count as true, so it holds false.
             ASSERT_TRUE(ps[1].valueRequired);
             EXPECT_FALSE(*ps[1].valueRequired);
             EXPECT_FALSE(ps[1].info);
         }},
        {"unknown data type", Room(WithParameters("<Parameter name=\"x\" eDataType=\"Float\" value=\"1\"/>")), false,
         K::UnexpectedEnumerator, nullptr},
        {"data type is case-sensitive", Room(WithParameters("<Parameter name=\"x\" eDataType=\"integer\" value=\"1\"/>")),
         false, K::UnexpectedEnumerator, nullptr},
        {"parameter without value", Room(WithParameters("<Parameter name=\"x\" eDataType=\"Integer\"/>")), false,
         K::ExpectedAttribute, nullptr},
        {"presets with INF and NaN",
         Room(AppXml("<Info>i</Info><Window aspectFixed=\"true\"><AspectRatioLimits minWidth=\"1\" minHeight=\"2\" "
                     "maxWidth=\"9\"/><AspectRatios><AspectRatio percent=\"0.5\" ratioWidth=\"16\" ratioHeight=\"9\"/>"
                     "<AspectRatio percent=\"INF\" ratioWidth=\"4\" ratioHeight=\"3\"/><AspectRatio percent=\"NaN\" "
                     "ratioWidth=\"1\" ratioHeight=\"1\"/></AspectRatios></Window><Images><ThumbImage>t.png"
                     "</ThumbImage><WindowImage>w.png</WindowImage></Images>")),
         true, K::Parsing,
         [](const StockRoom& r) {
             const App& a = r.Apps_.App_[0];
             // An absent maxWidth would fall back to 0 here and fail the comparison, so this
             // proves presence and value in one step.
             EXPECT_EQ(a.Window_.AspectRatioLimits_.maxWidth.value_or(0), 9);
             const auto& v = a.Window_.AspectRatios_->AspectRatio_;
             ASSERT_EQ(v.size(), 3u);
             EXPECT_FLOAT_EQ(v[0].percent, 0.5f);
             EXPECT_EQ(v[0].ratioWidth, 16);
             // The schema spellings INF and NaN are accepted as float values and not refused as
             // bad numbers.
             EXPECT_TRUE(std::isinf(v[1].percent));
             EXPECT_TRUE(std::isnan(v[2].percent));
             EXPECT_EQ(a.Images_.ThumbImage->Text(), "t.png");
             EXPECT_EQ(a.Images_.WindowImage->Text(), "w.png");
         }},
        {"a number that is no long", Room(AppXml("<Info>i</Info><Window aspectFixed=\"1\"><AspectRatioLimits "
                                                  "minWidth=\"wide\" minHeight=\"2\"/></Window><Images/>")),
         false, K::Parsing, nullptr},
        {"window frames",
         Room(AppXml(), "<WindowFrames xmlns=\"\"><WindowFrame eType=\"DockLeftFixedNonmove\" edgeSize=\"4\" "
                        "barSize=\"20\"><Buttons><Button eLocation=\"Right\" spacing=\"2\" order=\"1\"><ButtonImage>"
                        "x.png</ButtonImage></Button></Buttons></WindowFrame></WindowFrames>"),
         true, K::Parsing,
         [](const StockRoom& r) {
             const auto& f = r.WindowFrames_.WindowFrame_;
             ASSERT_EQ(f.size(), 1u);
             // DockLeftFixedNonmove is the fourth name of its enumeration, and values count from
             // 0.
             EXPECT_EQ(f[0].eType_.EnumValue(), 3);
             EXPECT_EQ(f[0].barSize, 20);
             ASSERT_EQ(f[0].Buttons_.Button_.size(), 1u);
             EXPECT_EQ(f[0].Buttons_.Button_[0].eLocation_.EnumValue(), 1);
             // The fallback of 0 differs from the expected 1, so a missing order attribute would
             // be noticed.
             EXPECT_EQ(f[0].Buttons_.Button_[0].order.value_or(0), 1);
             EXPECT_EQ(f[0].Buttons_.Button_[0].ButtonImage.Text(), "x.png");
         }},
        {"frame without Buttons", Room(AppXml(), "<WindowFrames xmlns=\"\"><WindowFrame eType=\"FloatFixedMove\" "
                                                 "edgeSize=\"4\" barSize=\"20\"/></WindowFrames>"),
         false, K::ExpectedElement, nullptr},
        {"missing WindowFrames", Room(AppXml(), ""), false, K::ExpectedElement, nullptr},
        {"missing version", "<StockRoom xmlns=\"" + kNs + "\">" + AppXml() + "<WindowFrames xmlns=\"\"/></StockRoom>",
         false, K::ExpectedAttribute, nullptr},
        {"root without namespace", "<StockRoom version=\"1\"><Apps/><WindowFrames/></StockRoom>", false,
         K::UnexpectedElement, nullptr},
        {"root in another namespace", "<StockRoom xmlns=\"" + kNs + "x\" version=\"1\"><Apps/><WindowFrames/></StockRoom>",
         false, K::UnexpectedElement, nullptr},
        {"other root", "<root xmlns=\"" + kNs + "\"/>", false, K::UnexpectedElement, nullptr},
        {"DOCTYPE refused",
         "<?xml version=\"1.0\"?><!DOCTYPE StockRoom [<!ENTITY e \"x\">]>" + Room(AppXml()).substr(39), false,
         K::Parsing, nullptr},
        {"external entity refused",
         "<!DOCTYPE StockRoom [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><StockRoom xmlns=\"" + kNs +
             "\" version=\"&e;\"><Apps/><WindowFrames/></StockRoom>",
         false, K::Parsing, nullptr},
        {"not well-formed", Room(AppXml()).substr(0, 120), false, K::Parsing, nullptr},
        {"empty", "", false, K::Parsing, nullptr},
        {"Windows-1252 text from UTF-8",
         Room(AppXml("<Info>Caf\xC3\xA9 \xE2\x82\xAC</Info>" + WindowAndImages())), true, K::Parsing,
         [](const StockRoom& r) { EXPECT_EQ(r.Apps_.App_[0].Info.Text(), "Caf\xE9 \x80"); }},
    };
    // A row passes in one of two ways: the read returns and its check holds, or it throws a
    // ReadError of the expected kind. Other exception types are not caught here and end the whole
    // test.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            std::unique_ptr<StockRoom> room = ReadStockRoom(row.xml);
            // Reached only if nothing was thrown. The fatal failure returns from the test itself,
            // so the rows after a wrongly accepted text are not run.
            ASSERT_TRUE(row.reads) << "read a text that should be refused";
            ASSERT_TRUE(room);
            if (row.check) row.check(*room);
        } catch (const ReadError& e) {
            // A wrongly refused text is a non-fatal failure, so the remaining rows still run, and
            // the error's message is shown with it.
            EXPECT_FALSE(row.reads) << e.what();
            if (!row.reads) {
                // The kind is compared only for rows meant to be refused, because the others carry
                // a placeholder. The casts to int make a mismatch print as plain numbers.
                EXPECT_EQ(static_cast<int>(e.Kind()), static_cast<int>(row.kind)) << e.what();
            }
        }
    }
}

TEST(CatalogueReaderTest, EnumerationsByTextAndValue)
{
    // The position in this array is the enumerator's value, so the order of the names is part of
    // what is tested.
    const char* types[] = {"FloatResizeMove",      "FloatFixedMove",      "FloatFixedNonmove",    "DockLeftFixedNonmove",
                           "DockRightFixedNonmove", "DockTopFixedNonmove", "DockBottomFixedNonmove"};
    for (int v = 0; v < 7; ++v) {
        // Goes both ways, from text to value and from value to text, so a name in the wrong place
        // of either table shows up.
        EXPECT_EQ(eType::FindValue(types[v]), v);
        EXPECT_EQ(eType(v).Text(), types[v]);
    }
    const char* locations[] = {"Left", "Right", "Top", "Bottom", "Center"};
    for (int v = 0; v < 5; ++v) EXPECT_EQ(eLocation(std::string(locations[v])).EnumValue(), v);
    EXPECT_EQ(eDataType::FindValue("String"), 2);
    // Only whole names match; a prefix such as "Strin" gives -1.
    EXPECT_EQ(eDataType::FindValue("Strin"), -1);
    // The two constructors fail differently: an unknown text is a ReadError like any other bad
    // catalogue content, while a number outside the range throws std::out_of_range. Seven names
    // make 6 the last valid value, so 7 is the first one refused.
    EXPECT_THROW(eLocation(std::string("Middle")), ReadError);
    EXPECT_THROW(eType(7), std::out_of_range);
}

TEST(CatalogueReaderTest, CopiesAreDeep)
{
    std::unique_ptr<StockRoom> room =
        ReadStockRoom(Room(WithParameters("<Parameter name=\"p\" eDataType=\"Integer\" value=\"1\"/>")));
    // Clone returns a pointer to the base type, so the copy has to be cast back before its members
    // can be read.
    std::unique_ptr<Type> copy = room->Apps_.App_[0].Clone();
    // The original goes before the copy is looked at. Anything the two still shared would be
    // dangling from here on.
    room.reset();
    // Casting to a reference throws std::bad_cast if the clone is not an App, so a copy cut down
    // to its base would fail here.
    const App& app = dynamic_cast<const App&>(*copy);
    EXPECT_EQ(app.Parameters_->Parameter_[0].name, "p");
}

// While a hold lives the reads leave Xerces-C initialised; once the last
// hold ends a read initialises and terminates it around itself again. Holds
// made and ended on another thread take turns with the reads.
TEST(CatalogueReaderTest, AHoldKeepsTheXmlLibraryInitialisedAcrossReads)
{
    // Xerces-C sets this global pointer in Initialize and clears it in Terminate, so it tells
    // whether the library is up at the moment.
    const auto initialised = [] { return xercesc::XMLPlatformUtils::fgMemoryManager != nullptr; };
    // Fatal, because the later expectations mean nothing if something else in the process already
    // holds the library.
    ASSERT_FALSE(initialised());
    {
        ReaderLibraryHold hold;
        ASSERT_TRUE(hold.Holds());
        // Two reads are needed: the second shows that the end of the first did not shut the
        // library down under the hold.
        for (int read = 0; read < 2; ++read) {
            EXPECT_EQ(ReadStockRoom(Room(AppXml()))->Apps_.App_.size(), 1u);
            EXPECT_TRUE(initialised());
        }
    }
    // The hold ended with its block and was the last one, so the library must be down again.
    EXPECT_FALSE(initialised());
    // With no hold left, the read has to bring the library up for itself and take it down
    // afterwards.
    EXPECT_EQ(ReadStockRoom(Room(AppXml()))->Apps_.App_.size(), 1u);
    EXPECT_FALSE(initialised());

    std::thread holder([] {
        // Each pass creates a hold and ends it at once, so the library may go up and down many
        // times while the main thread is reading.
        for (int i = 0; i < 50; ++i) ReaderLibraryHold hold;
    });
    // Only the results of the reads are checked here. The library's state may change at any moment
    // while the other thread runs, so it is not asked for. The expectation is non-fatal: returning
    // early with the thread unjoined would terminate the program.
    for (int read = 0; read < 20; ++read) EXPECT_EQ(ReadStockRoom(Room(AppXml()))->Apps_.App_.size(), 1u);
    // The join has to come before the last check, as only then are all of the other thread's holds
    // known to have ended.
    holder.join();
    EXPECT_FALSE(initialised());
}
