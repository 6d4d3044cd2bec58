// The multipart unwrapper: the part between the opening boundary's headers
// and the next boundary, whatever the block sizes; refusals of malformed
// bodies; the fuzz entry over mutated bodies.
#include "platform/fetch/CMultipartUnwrapper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// C linkage makes the name match the definition of the fuzz target that is linked into this test.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// The parameter carries the two dashes itself, and a body must start with exactly this text: no
// dashes are added to it.
const std::string kType = "multipart/x-mixed-replace; boundary=--frame";

// The part runs straight into the closing boundary, so a caller that wants a line break there puts
// it into the part.
std::string Body(const std::string& part) { return "--frame\r\nContent-Type: image/jpeg\r\n\r\n" + part + "--frame\r\n"; }

// Feeds the body in blocks of the given size.
HRESULT FeedInBlocks(const std::string& body, std::size_t block, std::string* part)
{
    // A false from Feed ends the loop early; the verdict comes from Finish alone.
    CMultipartUnwrapper unwrapper("--frame");
    for (std::size_t at = 0; at < body.size(); at += block)
        if (!unwrapper.Feed(body.data() + at, std::min(block, body.size() - at))) break;
    return unwrapper.Finish(part);
}

TEST(MultipartUnwrapperTest, BoundaryParameterIsReadAsSent)
{
    struct Row {
        std::string type;
        bool found;
        std::string boundary;
    };
    const std::vector<Row> rows = {
        {"multipart/mixed; boundary=abc", true, "abc"},
        {"multipart/mixed; boundary=\"a b\"", true, "a b"},
        {"multipart/mixed; boundary=abc\r\nX-Other: 1", true, "abc"},
        {"multipart/mixed; Boundary=abc", false, ""},  // the name is matched exactly
        {"multipart/mixed", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        std::string boundary;
        EXPECT_EQ(CMultipartUnwrapper::BoundaryOf(row.type, &boundary), row.found);
        if (row.found) {
            EXPECT_EQ(boundary, row.boundary);
        }
    }
    EXPECT_TRUE(CMultipartUnwrapper::IsMultipart("MultiPart/Mixed"));
    EXPECT_FALSE(CMultipartUnwrapper::IsMultipart("multipart"));
    EXPECT_FALSE(CMultipartUnwrapper::IsMultipart("image/png"));
}

TEST(MultipartUnwrapperTest, PartIsTheSameForEveryBlockSize)
{
    // The line break before the closing boundary belongs to the part.
    const std::string part = "\xFF\xD8 image bytes with --fram in them\r\n";
    const std::string body = Body(part);
    // A block of 1 splits the boundaries and the blank line at each byte, and the last size gives
    // the body in one piece. The "--fram" in the part is a near miss that must not pass for a
    // boundary.
    for (std::size_t block = 1; block <= body.size(); ++block) {
        SCOPED_TRACE(block);
        std::string got;
        ASSERT_EQ(FeedInBlocks(body, block, &got), S_OK);
        EXPECT_EQ(got, part);
    }
}

TEST(MultipartUnwrapperTest, MalformedBodiesAreRefused)
{
    // As long as the whole limit, so with the 11 bytes of headers before it the closing boundary
    // starts beyond the limit.
    const std::string big(CMultipartUnwrapper::kMaxGathered, 'x');
    struct Row {
        std::string what;
        std::string type;
        std::string body;
        HRESULT expected;
    };
    // In the row with the late blank line the closing boundary is at offset 15 and the blank line
    // at 22, so a part taken from there would run from 26 back to 15. A missing boundary parameter
    // has its own code, E_UNEXPECTED, while an empty one fails like a malformed body.
    const std::vector<Row> rows = {
        {"no boundary parameter", "multipart/mixed", Body("data"), E_UNEXPECTED},
        {"body not starting with the boundary", kType, "\r\n" + Body("data"), E_FAIL},
        {"boundary sent with dashes the parameter lacks", "multipart/mixed; boundary=frame", "--frame\r\n\r\nx--frame",
         E_FAIL},
        {"no closing boundary", kType, "--frame\r\n\r\ndata", E_FAIL},
        {"no blank line", kType, "--frame\r\nX: 1\r\ndata--frame", E_FAIL},
        // The only blank line comes after the closing boundary: it must not
        // be taken (that would make the part's length negative).
        {"blank line only after the closing boundary", kType, "--frame\r\nX: 1\r\n--frame\r\n\r\nnext", E_FAIL},
        {"empty part", kType, "--frame\r\n\r\n--frame", E_FAIL},
        {"empty boundary", "multipart/mixed; boundary=", "\r\n\r\nx", E_FAIL},
        {"no closing boundary within the limit", kType, "--frame\r\n\r\n" + big + "--frame", CMultipartUnwrapper::kPartTooLong},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string part = "untouched";
        EXPECT_EQ(CMultipartUnwrapper::Unwrap(row.type, row.body, &part), row.expected);
        // A refusal must leave the caller's string as it was.
        EXPECT_EQ(part, "untouched");
    }
    // A closing boundary that ends exactly at the limit is still found.
    const std::string head = "--frame\r\n\r\n";
    // The headers take 11 bytes and the closing boundary 7, so the whole body is exactly
    // kMaxGathered bytes long.
    const std::string fits(CMultipartUnwrapper::kMaxGathered - head.size() - 7, 'y');
    std::string part;
    EXPECT_EQ(CMultipartUnwrapper::Unwrap(kType, head + fits + "--frame", &part), S_OK);
    EXPECT_EQ(part, fits);
}

TEST(MultipartUnwrapperTest, FuzzEntryHoldsOverMutatedBodies)
{
    // Each seed is a content type, a line feed and a body in one input.
    const std::vector<std::string> seeds = {
        kType + "\n" + Body("PIXELS\r\n"),
        "multipart/mixed; boundary=\"q\"\nq\r\n\r\nqq",
        "multipart/mixed; boundary=B\nB\r\nX: 1\r\nBODY B\r\n\r\nnext",
    };
    for (const std::string& seed : seeds) {
        // The cuts run from the empty input to the whole seed, so inputs that end within the type,
        // the boundary or the headers are covered.
        for (std::size_t cut = 0; cut <= seed.size(); ++cut)
            ASSERT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(seed.data()), cut), 0);
        for (std::size_t i = 0; i < seed.size(); ++i) {
            for (char value : {'\0', '\r', '\n', '-', 'B', 'q', '"', '\xFF'}) {
                std::string mutated = seed;
                mutated[i] = value;
                ASSERT_EQ(
                    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(mutated.data()), mutated.size()), 0);
            }
        }
    }
}

}  // namespace
