// The request a dynamic resource's fields make (address, port, escaping,
// credentials kept out of the address), the FTP listing rules of "newest"
// (patterns, times in whole seconds, the first listed wins a tie, damaged
// lines skipped) and the outcome rules of images and data sources.
#include "model/resources/CQ7DynamicFetch.h"
#include "model/resources/CQ7DynamicImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(DynamicFetchRulesTest, RequestsCarryTheAddressAndKeepCredentialsOut)
{
    // The replacement values are shared by the whole class. A value left by another test would
    // change what $DV expands to; after the reset it is 1010.
    CQ7DynamicResource::ResetReplacementValues();
    struct Row {
        const char* what;
        std::int32_t protocol;
        std::string host;
        std::string path;
        std::string file;
        bool newest;
        HRESULT expected;
        std::string url;
        std::string listCommand;
    };
    // A number after the colon becomes the port; "cam.local:web" has none, so the address goes
    // without one. $DV is expanded, while the unknown $ZZ stays as written. A question mark starts
    // the query over HTTP and is kept, but over FTP it belongs to the file name and becomes %3F.
    // Listing needs both the newest flag and a wildcard. An '@' or a slash in the host could
    // change where the address points, so such a host gets no request.
    const std::vector<Row> rows = {
        {"port after the colon", 0, "cam.local:8080", "snap", "now.jpg", false, S_OK, "http://cam.local:8080/snap/now.jpg", ""},
        {"no number after the colon", 0, "cam.local:web", "", "a.jpg", false, S_OK, "http://cam.local/a.jpg", ""},
        {"tokens expanded, query kept", 0, "cam", "", "img.cgi?dev=$DV&x=$ZZ", false, S_OK, "http://cam/img.cgi?dev=1010&x=$ZZ", ""},
        {"spaces and hashes escaped", 0, "cam", "my dir", "a#1.jpg", false, S_OK, "http://cam/my%20dir/a%231.jpg", ""},
        {"ftp escapes a question mark", 1, "ftp.local", "", "a?.png", false, S_OK, "ftp://ftp.local/a%3F.png", ""},
        {"ftp newest lists the folder", 1, "ftp.local:2121", "cams", "*.png", true, S_OK, "ftp://ftp.local:2121/cams/", "MLSD"},
        {"newest without a wildcard is a plain fetch", 1, "ftp.local", "", "a.png", true, S_OK, "ftp://ftp.local/a.png", ""},
        {"unknown protocol", 2, "cam", "", "a.jpg", false, E_INVALIDARG, "", ""},
        {"user information in the host", 0, "evil@cam", "", "a.jpg", false, CQ7DynamicFetch::kNoResponse, "", ""},
        {"address text in the host", 0, "cam/../x", "", "a.jpg", false, CQ7DynamicFetch::kNoResponse, "", ""},
        {"empty host", 0, "", "", "a.jpg", false, CQ7DynamicFetch::kNoResponse, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The password contains ':' and '@', the characters that separate credentials inside an
        // address, so it must reach the request unchanged and by its own field.
        CQ7DynamicImage image("Cam", row.protocol, "viewer", "pa:ss@word", row.host, row.path, row.file, 0, false,
                              row.newest, nullptr);
        SFetchRequest request;
        bool listNewest = false;
        std::string pattern;
        ASSERT_EQ(CQ7DynamicFetch::BuildRequest(image, CQ7DynamicFetch::EKind::Image, &request, &listNewest, &pattern),
                  row.expected);
        // A refused row has no request to compare.
        if (row.expected != S_OK) continue;
        EXPECT_EQ(request.url, row.url);
        EXPECT_EQ(request.ftpListCommand, row.listCommand);
        // The flag and the list command go together: both are set for "*.png" with newest, and
        // neither for "a.png", although newest is on there too.
        EXPECT_EQ(listNewest, !row.listCommand.empty());
        // Neither "viewer" nor "word" occurs in a host, path or file of the table, so a hit could
        // only come from the credentials. "word" has no character that escaping changes, so an
        // escaped password would be found as well.
        EXPECT_EQ(request.url.find("viewer"), std::string::npos);
        EXPECT_EQ(request.url.find("word"), std::string::npos);
        EXPECT_EQ(request.user, "viewer");
        EXPECT_EQ(request.password, "pa:ss@word");
        EXPECT_EQ(request.maxBytes, CQ7DynamicFetch::kImageMaxBytes);
    }
    // A data source is fetched over HTTP only, with the smaller cap.
    CQ7DynamicResource source("Feed", 1, "", "", "host", "", "a.csv", 0, false, false, nullptr);
    SFetchRequest request;
    // Protocol 1, FTP in the rows above, is refused for a source. The last two outputs may be null
    // for a source, as the successful call below shows.
    EXPECT_EQ(CQ7DynamicFetch::BuildRequest(source, CQ7DynamicFetch::EKind::Source, &request, nullptr, nullptr),
              E_INVALIDARG);
    CQ7DynamicResource http("Feed", 0, "", "", "host", "", "a.csv", 0, false, false, nullptr);
    ASSERT_EQ(CQ7DynamicFetch::BuildRequest(http, CQ7DynamicFetch::EKind::Source, &request, nullptr, nullptr), S_OK);
    EXPECT_EQ(request.maxBytes, CQ7DynamicFetch::kSourceMaxBytes);
    // A user over plain HTTP is enough for a yes, even with an empty password; the resource
    // without a user gives no.
    EXPECT_TRUE(CQ7DynamicFetch::SendsCredentialsInClear(
        CQ7DynamicResource("F", 0, "u", "", "h", "", "f", 0, false, false, nullptr)));
    EXPECT_FALSE(CQ7DynamicFetch::SendsCredentialsInClear(http));
}

TEST(DynamicFetchRulesTest, NewestOfAListingByWholeSecondsFirstListedOnATie)
{
    struct Row {
        const char* what;
        std::string listing;
        std::string pattern;
        bool found;
        std::string name;
    };
    // Each line holds facts, a space and the name. Times count to the second, so .900 and .100 of
    // one second tie and z.png wins by being listed first. The folders carry the year 2030 and
    // would win if they were counted. Fact names and values are read without regard to case
    // ("Type=File"), pattern letters are not. A time that is too short or not made of digits drops
    // its line, and the lines after it are still read.
    const std::vector<Row> rows = {
        {"latest wins", "type=file;modify=20200101000000; a.png\r\ntype=file;modify=20210101000000; b.png\r\n", "*.png",
         true, "b.png"},
        {"tie goes to the first listed",
         "type=file;modify=20210101000000.900; z.png\r\ntype=file;modify=20210101000000.100; b.png\r\n", "*.png", true,
         "z.png"},
        {"folders and dot entries skipped",
         "type=dir;modify=20300101000000; new.png\r\ntype=cdir;modify=20300101000000; .\r\n"
         "type=pdir;modify=20300101000000; ..\r\nType=File;Modify=20200101000000; old.png\r\n",
         "*.png", true, "old.png"},
        {"pattern with ?", "type=file;modify=20200101000000; cam1.jpg\ntype=file;modify=20250101000000; cam12.jpg\n",
         "cam?.jpg", true, "cam1.jpg"},
        {"letters compare exactly", "type=file;modify=20200101000000; A.PNG\r\n", "*.png", false, ""},
        {"no match", "type=file;modify=20200101000000; a.txt\r\n", "*.png", false, ""},
        {"damaged lines are skipped",
         "garbage\r\n; \r\ntype=file;modify=2020; short.png\r\ntype=file;modify=abcdefghijklmn; bad.png\r\n"
         "type=file;modify=20200101000000; ok.png\r\n\r\n=;=; x\r\ntype=file; ../up.png\r\n",
         "*.png", true, "ok.png"},
        {"empty listing", "", "*", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string name;
        EXPECT_EQ(CQ7DynamicFetch::NewestInListing(row.listing, row.pattern, &name), row.found);
        // Without a match the name must still be empty.
        EXPECT_EQ(name, row.name);
    }
    // The star takes a run of characters of any length, none included, as in "ac". For "a.b.c"
    // against "*.c" it has to grow past the first dot, which is followed by b, until it covers
    // "a.b".
    EXPECT_TRUE(CQ7DynamicFetch::MatchesPattern("abc", "a*c"));
    EXPECT_TRUE(CQ7DynamicFetch::MatchesPattern("ac", "a*c"));
    EXPECT_TRUE(CQ7DynamicFetch::MatchesPattern("a.b.c", "*.c"));
    // The pattern has to cover the whole text, so the trailing d is a mismatch.
    EXPECT_FALSE(CQ7DynamicFetch::MatchesPattern("abcd", "a*c"));
    // A question mark needs exactly one character, so unlike the star it does not match an empty
    // text.
    EXPECT_FALSE(CQ7DynamicFetch::MatchesPattern("", "?"));
    EXPECT_TRUE(CQ7DynamicFetch::MatchesPattern("", "*"));
}

TEST(DynamicFetchRulesTest, OutcomesOfImagesAndSources)
{
    using EKind = CQ7DynamicFetch::EKind;
    struct Row {
        const char* what;
        EKind kind;
        std::int32_t protocol;
        HRESULT transfer;
        long status;
        std::string type;
        std::string body;
        HRESULT expected;
        std::string kept;
    };
    // An image passes even a 404 page on with S_OK, since the image check refuses such a body
    // later; for a source the status decides. A source that arrived gives E_NOTIMPL with its body
    // kept, a refused one kNoResponse and no body. 226 is an ordinary FTP reply, so protocol 1
    // must not have it judged as an HTTP status. In the multipart body the part begins after the
    // blank line and ends at the next boundary, which leaves "row"; "xx" contains no boundary and
    // fails.
    const std::vector<Row> rows = {
        {"image keeps an error page for the image check", EKind::Image, 0, S_OK, 404, "text/html", "<p>", S_OK, "<p>"},
        {"source refuses an error status", EKind::Source, 0, S_OK, 404, "text/html", "<p>", CQ7DynamicFetch::kNoResponse, ""},
        {"source refuses a server error", EKind::Source, 0, S_OK, 503, "text/plain", "busy", CQ7DynamicFetch::kNoResponse, ""},
        {"source downloaded", EKind::Source, 0, S_OK, 200, "text/csv", "a,b", E_NOTIMPL, "a,b"},
        {"ftp reply codes are not statuses", EKind::Image, 1, S_OK, 226, "", "img", S_OK, "img"},
        {"failed transfer keeps its code", EKind::Image, 0, CQ7DynamicFetch::kNoResponse, 0, "", "", CQ7DynamicFetch::kNoResponse, ""},
        {"multipart unwrapped", EKind::Source, 0, S_OK, 200, "multipart/mixed; boundary=PB", "PB\r\n\r\nrowPB", E_NOTIMPL, "row"},
        {"multipart refused", EKind::Image, 0, S_OK, 200, "multipart/mixed; boundary=PB", "xx", E_FAIL, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SFetchResult result;
        result.code = row.transfer;
        result.responseCode = row.status;
        result.contentType = row.type;
        result.body = row.body;
        std::string body;
        EXPECT_EQ(CQ7DynamicFetch::ShapeOutcome(row.kind, row.protocol, result, &body), row.expected);
        // The body is compared for failures too: what was refused must not reach the caller.
        EXPECT_EQ(body, row.kept);
    }
}
