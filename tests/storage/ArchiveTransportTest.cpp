/*
 * Tests the transport that stores documents as members of an archive, mostly by checking its work
 * through a second route. Text goes in through WriteMember and is then looked at as raw bytes with
 * RawArchive, deciphered with OpenSSL or read back with ReadMember; in the other direction, AddRaw
 * plants bytes that the transport did not produce. The fixture's document starts out unregistered,
 * so calls open and close the archive themselves until a test registers it. The last test needs no
 * archive and checks how file errors map to result codes.
 */
#include "storage/CFSFTransport.h"
#include "storage/CTransportDocument.h"
#include "storage/CTransportOptions.h"

#include "RawArchive.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

using namespace RawArchiveLayout;
using RavlinTestSupport::ReadTextFile;
using RavlinTestSupport::ScopedTempFolder;
using RavlinTestSupport::WriteTextFile;

namespace {

// 69 bytes, with the accented letter taking two of them in UTF-8, so sizes worked out from it
// count bytes and not characters.
const std::string kXml = "<?xml version='1.0' encoding='UTF-8'?><root><name>Caf\xC3\xA9</name></root>";

// AES-128-CBC deciphering with OpenSSL, key and vector derived from the key
// text as the archive format fixes it.
std::string OpenSslDecrypt(const std::string& cipher, const std::string& keyText)
{
    unsigned char key[16];
    unsigned char iv[16];
    // The first 8 characters of the key text are the salt and the next 16 the phrase, so keyText
    // must hold at least 24. Five SHA-1 rounds then yield both the 16-byte key and the vector,
    // which is why no vector is stored with the member.
    const auto* salt = reinterpret_cast<const unsigned char*>(keyText.data());
    const auto* phrase = reinterpret_cast<const unsigned char*>(keyText.data() + 8);
    EXPECT_EQ(EVP_BytesToKey(EVP_aes_128_cbc(), EVP_sha1(), salt, phrase, 16, 5, key, iv), 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, key, iv);
    // One spare block, since EVP_DecryptUpdate may need room for more than the input length.
    std::string out(cipher.size() + 16, '\0');
    int a = 0;
    int b = 0;
    // The final call checks the padding and adds the last b bytes after the a bytes already
    // written. A failure in either step gives the marker text below, which cannot equal an
    // expected XML text.
    const bool ok = EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &a,
                                      reinterpret_cast<const unsigned char*>(cipher.data()),
                                      static_cast<int>(cipher.size())) == 1 &&
                    EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + a, &b) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return "<bad padding>";
    out.resize(static_cast<std::size_t>(a + b));
    return out;
}

// Makes a complete gzip stream in memory. The window value 31 is 15 plus 16, which asks zlib for a
// gzip header and trailer instead of its own wrapper. The output is sized from deflateBound, so a
// single deflate call with Z_FINISH can reach the end of the stream.
std::string Gzip(const std::string& text)
{
    z_stream s{};
    EXPECT_EQ(deflateInit2(&s, 6, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&s, static_cast<uLong>(text.size())) + 32, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    s.avail_in = static_cast<uInt>(text.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// Returns a member's bytes as they lie in the file, without deciphering or inflating. The file is
// read anew on each call, so only what has been committed to it shows up; the name must match
// exactly, including case.
std::string RawMember(const std::string& path, const std::string& name)
{
    RawArchive raw(path);
    for (const Member& m : raw.Members())
        if (m.name == name) return raw.Content(m);
    return "<absent>";
}

// Members are built in declaration order and depend on it: path needs tmp, and doc needs path. The
// transport is built without a key text, and its writes read back with the default one.
class ArchiveTransportTest : public testing::Test {
protected:
    ScopedTempFolder tmp;
    std::string path = tmp.File("project.zu5");
    CTransportDocument doc{3, kArchiveKindContainer, path, kFormatKindXml};
    CFSFTransport transport;

    HRESULT Write(const std::string& name, const std::string& text)
    {
        return transport.WriteMember(&doc, name, VARIANT::Bstr(text), nullptr);
    }
    // Folds a failed call and a result that is not text into one marker, so a test can compare
    // strings directly and ask for the code only where it matters.
    std::string Read(const std::string& name, HRESULT* hr = nullptr)
    {
        VARIANT v;
        const HRESULT r = transport.ReadMember(&doc, name, &v, nullptr);
        if (hr) *hr = r;
        return r == S_OK && v.vt() == VT_BSTR ? v.bstrVal() : "<failed>";
    }
    // Bypasses the transport, so the bytes are stored neither enciphered nor checked. f closes on
    // return, leaving the archive free for the next call. A failed assertion here ends only this
    // helper, not the calling test.
    void AddRaw(const std::string& name, const std::string& bytes)
    {
        CFSFile f;
        ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite));
        ASSERT_TRUE(f.AddData(name, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    }
};

}  // namespace

TEST_F(ArchiveTransportTest, XmlTextIsEncipheredAsOpenSslReadsIt)
{
    EXPECT_TRUE(transport.CanReadText());
    EXPECT_TRUE(transport.CanWriteText());
    ASSERT_EQ(Write("prj.xma", kXml), S_OK);
    ASSERT_EQ(Write("page1.xma", kXml), S_OK);
    const std::string stored = RawMember(path, "prj.xma");
    // Padding always adds 1 to 16 bytes: 69 / 16 + 1 = 5 blocks, or 80 bytes. A text of exactly 64
    // bytes would also take 80.
    EXPECT_EQ(stored.size(), (kXml.size() / 16 + 1) * 16);
    EXPECT_EQ(OpenSslDecrypt(stored, CFSFTransport::DefaultArchiveKeyText()), kXml);
    EXPECT_EQ(RawMember(path, "page1.xma"), stored) << "every member starts from the same key and vector";
    EXPECT_EQ(Read("PRJ.XMA"), kXml);

    // Other texts are stored as they are and read back unchanged when plain XML.
    ASSERT_EQ(Write("notes.txt", "plain words"), S_OK);
    EXPECT_EQ(RawMember(path, "notes.txt"), "plain words");
    AddRaw("plain.xma", kXml);
    EXPECT_EQ(Read("plain.xma"), kXml);
    // Text ends at the first zero byte.
    AddRaw("zero.xma", std::string("<?xml a\0b", 9));
    EXPECT_EQ(Read("zero.xma"), "<?xml a");
}

TEST_F(ArchiveTransportTest, GzipMembersInflateOnlyWhenWhole)
{
    std::string text = kXml;
    // Brings the text to 30959 bytes of very repetitive XML, so the inflated size is far above the
    // compressed one.
    for (int i = 0; i < 2000; ++i) text += "<item n='" + std::to_string(i) + "'/>";
    const std::string gz = Gzip(text);
    AddRaw("map.xma", gz);
    EXPECT_EQ(Read("map.xma"), text);

    std::string lying = gz;
    // A gzip trailer is a 4-byte checksum followed by the 4-byte text size, lowest byte first.
    // Flipping the lowest bit here turns 30959 (0x78EF) into 30958, while data and checksum stay
    // right.
    lying[lying.size() - 4] ^= 0x01;  // trailer states another size
    std::string garbage = gz + "tail";
    struct Row {
        const char* what;
        std::string bytes;
    };
    // Cutting 8 bytes removes the whole trailer but leaves the compressed data complete. The last
    // row has a valid 10-byte gzip header, then bits that announce a reserved block type, so
    // inflating fails at once.
    const std::vector<Row> rows = {
        {"cut short", gz.substr(0, gz.size() / 2)},
        {"trailer cut off", gz.substr(0, gz.size() - 8)},
        {"wrong stated size", lying},
        {"bytes after the stream", garbage},
        {"not deflate data", std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10) + std::string(20, '\xFF')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AddRaw("bad.xma", row.bytes);
        HRESULT hr = S_OK;
        EXPECT_EQ(Read("bad.xma", &hr), "<failed>");
        EXPECT_EQ(hr, E_FAIL);
    }
    // The trailer is no more than a hint: a claim of 2 GiB allocates nothing.
    std::string huge = gz;
    // This is the highest byte of the stated size, which becomes 0x7F0078EF, just under 2 GiB.
    huge[huge.size() - 1] = 0x7F;
    AddRaw("huge.xma", huge);
    HRESULT hr = S_OK;
    Read("huge.xma", &hr);
    EXPECT_EQ(hr, E_FAIL);
}

TEST_F(ArchiveTransportTest, UndecipherableMembersAreInvalid)
{
    CFSFTransport other("AbCdEfGhijklmnopqrstuvwx");
    ASSERT_EQ(other.WriteMember(&doc, "prj.xma", VARIANT::Bstr(kXml), nullptr), S_OK);
    HRESULT hr = S_OK;
    // Deciphering with the wrong key gives noise, and the noise is noticed only through the
    // padding of the last block. Key, vector and text are all fixed here, so the outcome is the
    // same on each run.
    EXPECT_EQ(Read("prj.xma", &hr), "<failed>");
    EXPECT_EQ(hr, RVL_E_INVALIDARCHIVE) << "another key fails the final block";
    VARIANT v;
    EXPECT_EQ(other.ReadMember(&doc, "prj.xma", &v, nullptr), S_OK);
    EXPECT_EQ(v.bstrVal(), kXml);
    // 33 is not a multiple of 16, so this cannot be whole cipher blocks, and it starts like
    // neither XML nor gzip.
    AddRaw("odd.xma", std::string(33, 'q'));
    Read("odd.xma", &hr);
    EXPECT_EQ(hr, RVL_E_INVALIDARCHIVE);
}

TEST_F(ArchiveTransportTest, ArgumentsAndRecordsAreChecked)
{
    CTransportDocument plain{4, kArchiveKindPlainFiles, path, kFormatKindXml};
    CTransportDocument noPath{5, kArchiveKindContainer, "", kFormatKindXml};
    std::vector<CArchiveListEntry> list;
    VARIANT v;
    // Three ways for a record to be unusable: a kind other than a container, an empty path, and no
    // record at all. CloseArchive and ReleaseArchive are called without a check of any result;
    // they only have to come back.
    const std::vector<const CTransportDocument*> records = {&plain, &noPath, nullptr};
    for (const CTransportDocument* d : records) {
        EXPECT_EQ(transport.RegisterArchive(d), E_INVALIDARG);
        EXPECT_EQ(transport.WriteMember(d, "a.xma", VARIANT::Bstr(kXml), nullptr), E_INVALIDARG);
        EXPECT_EQ(transport.ReadMember(d, "a.xma", &v, nullptr), E_INVALIDARG);
        EXPECT_EQ(transport.ListAllMembers(d, list, nullptr), E_INVALIDARG);
        transport.CloseArchive(d);
        transport.ReleaseArchive(d);
    }
    EXPECT_EQ(transport.WriteMember(&doc, "a.xma", VARIANT::I4(1), nullptr), E_INVALIDARG);
    EXPECT_EQ(Write("", kXml), E_INVALIDARG);
    EXPECT_EQ(Write("a.xma", ""), E_INVALIDARG);
    EXPECT_EQ(Write(std::string(260, 'a'), kXml), E_INVALIDARG);
    EXPECT_EQ(Write("..", kXml), E_INVALIDARG);
    EXPECT_EQ(transport.ExtractMembers(&doc, "", tmp.Path(), nullptr), E_INVALIDARG);
    EXPECT_EQ(transport.ExtractMembers(&doc, "*", "", nullptr), E_INVALIDARG);
    EXPECT_EQ(transport.DeleteMembers(&doc, "", nullptr), E_INVALIDARG);
    EXPECT_EQ(transport.ReadMember(&doc, "a.xma", nullptr, nullptr), E_INVALIDARG);
    // Reading an archive that does not exist reports it.
    HRESULT hr = S_OK;
    // This relies on the refused writes above having created no file at path.
    Read("a.xma", &hr);
    EXPECT_EQ(hr, RVL_E_FILENOTFOUND);
    // S_FALSE counts as success for SUCCEEDED, so callers that need the archive open have to
    // compare with S_OK.
    EXPECT_EQ(transport.OpenArchive(&doc, kArchiveAccessRead, kArchiveShareNone, false), S_FALSE) << "not registered";
    EXPECT_EQ(transport.BeginUpdate(&doc), S_FALSE);
}

TEST_F(ArchiveTransportTest, OneCallOperationsLeaveNothingOpen)
{
    ASSERT_EQ(Write("prj.xma", kXml), S_OK);
    // Not registered: the archive was opened, written and closed in the call.
    CFile other;
    // An exclusive open succeeds only while nobody else holds the file, which makes it the probe
    // for a handle left open. It is closed again so that it does not block the transport.
    EXPECT_TRUE(other.Open(path, CFile::modeReadWrite | CFile::shareExclusive));
    other.Close();

    ASSERT_EQ(transport.RegisterArchive(&doc), S_OK);
    EXPECT_EQ(transport.RegisterArchive(&doc), S_FALSE);
    ASSERT_EQ(transport.OpenArchive(&doc, kArchiveAccessReadWrite, kArchiveShareNone, false), S_OK);
    CFileException e;
    EXPECT_FALSE(other.Open(path, CFile::modeRead | CFile::shareDenyNone, &e));
    EXPECT_EQ(CFSFTransport::FormatError(e), E_ACCESSDENIED);
    // Inside an update nothing is committed; asking for less access than the
    // archive has keeps it open as it is (a reopen would commit).
    ASSERT_EQ(transport.BeginUpdate(&doc), S_OK);
    ASSERT_EQ(Write("page1.xma", kXml), S_OK);
    EXPECT_EQ(transport.OpenArchive(&doc, kArchiveAccessRead, kArchiveShareNone, false), S_OK);
    // The new member is missing from the file's bytes but visible through the transport, which
    // reads its own open archive. EndUpdate is what brings the two together.
    EXPECT_EQ(RawMember(path, "page1.xma"), "<absent>");
    EXPECT_EQ(Read("page1.xma"), kXml);
    ASSERT_EQ(transport.EndUpdate(&doc), S_OK);
    EXPECT_NE(RawMember(path, "page1.xma"), "<absent>");
    transport.ReleaseArchive(&doc);
    EXPECT_TRUE(other.Open(path, CFile::modeRead | CFile::shareExclusive));
}

TEST_F(ArchiveTransportTest, ListHasExtractDeleteAndCompactOnClose)
{
    ASSERT_EQ(Write("page1.xma", kXml), S_OK);
    ASSERT_EQ(Write("page2.xma", kXml + "<x/>"), S_OK);
    ASSERT_EQ(Write("logo.png", "png"), S_OK);
    // Filled with three blank entries beforehand, so the size check also shows that the call
    // replaces the list instead of adding to it.
    std::vector<CArchiveListEntry> list(3);
    ASSERT_EQ(transport.ListMembers(&doc, "*.xma", list, nullptr), S_OK);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].m_name, "page1.xma");
    // The listed size is that of the enciphered bytes, 80 for the 69-byte text, not the length a
    // reader gets back.
    EXPECT_EQ(list[0].m_size, (kXml.size() / 16 + 1) * 16);
    EXPECT_EQ(list[0].m_storedSize, list[0].m_size);
    ASSERT_EQ(transport.ListAllMembers(&doc, list, nullptr), S_OK);
    EXPECT_EQ(list.size(), 3u);

    EXPECT_EQ(transport.HasMember(&doc, "PAGE1.XMA", nullptr), S_OK);
    EXPECT_EQ(transport.HasMember(&doc, "page?.xma", nullptr), S_FALSE) << "two members match";
    EXPECT_EQ(transport.HasMember(&doc, "none.xma", nullptr), S_FALSE);

    EXPECT_EQ(transport.ExtractMembers(&doc, "*.gif", tmp.File("out"), nullptr), S_FALSE);
    EXPECT_EQ(transport.ExtractMembers(&doc, "*.png", tmp.File("out"), nullptr), S_OK);
    EXPECT_EQ(ReadTextFile(tmp.File("out/logo.png")), "png");

    ASSERT_EQ(transport.RegisterArchive(&doc), S_OK);
    EXPECT_EQ(transport.DeleteMembers(&doc, "page1.xma", nullptr), S_OK);
    // A plain name that matches nothing is a failure, while a pattern that matches nothing, as in
    // the next line, is a success.
    EXPECT_EQ(transport.DeleteMembers(&doc, "page1.xma", nullptr), E_FAIL);
    EXPECT_EQ(transport.DeleteMembers(&doc, "*.gif", nullptr), S_OK);
    transport.CloseArchive(&doc);
    RawArchive raw(path);
    EXPECT_EQ(raw.Check(), "");
    std::size_t used = 0;
    for (std::uint32_t n = 0; n < raw.Blocks(); ++n) used += raw.Used(n);
    // The file is exactly its 12-byte header plus 526 bytes for each block in use; three used
    // blocks would make 1590. Blocks freed by the deletion would make it longer.
    EXPECT_EQ(raw.bytes.size(), 12 + 526 * used) << "closing a written archive compacts it";
    EXPECT_EQ(Read("page2.xma"), kXml + "<x/>");
}

TEST_F(ArchiveTransportTest, ExternalFilesHonourRefreshIfNewer)
{
    const std::string source = tmp.File("logo.png");
    ASSERT_TRUE(WriteTextFile(source, "first"));
    ASSERT_EQ(transport.AddExternalFile(&doc, source, nullptr), S_OK);
    ASSERT_TRUE(WriteTextFile(source, "second"));
    // The current status is fetched first so that only the modification time differs when it is
    // set again. The entries belong to f, so the time is copied out before f closes, and f closes
    // before the transport writes.
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(source, status));
    std::vector<CArchiveListEntry> list;
    CFSFile f;
    ASSERT_TRUE(f.Open(path, CFile::modeRead));
    std::vector<const FSFileEntry*> entries;
    f.List("logo.png", entries);
    ASSERT_EQ(entries.size(), 1u);
    status.m_mtime = entries[0]->modified;  // same time: not newer
    f.Close();
    CFile::SetStatus(source, status);
    CTransportOptions options;
    // An unrelated option in first place shows that the refresh option is found among others.
    options.Add("Verbose", VARIANT::Bool(true));
    options.Add("RefreshIfNewer", VARIANT::Bool(true));
    ASSERT_EQ(transport.AddExternalFile(&doc, source, &options), S_OK);
    // The call reports S_OK although it kept the old content, so the result code does not tell
    // whether the file was stored.
    EXPECT_EQ(RawMember(path, "logo.png"), "first");
    CTransportOptions notBool;
    // The integer 1 does not switch the refresh rule on, so the file is stored whatever its time.
    notBool.Add("refreshifnewer", VARIANT::I4(1));
    ASSERT_EQ(transport.AddExternalFile(&doc, source, &notBool), S_OK);
    EXPECT_EQ(RawMember(path, "logo.png"), "second");
    EXPECT_EQ(transport.AddExternalFile(&doc, tmp.File("missing.png"), nullptr), RVL_E_FILENOTFOUND);
    EXPECT_EQ(transport.AddExternalFile(&doc, "", nullptr), E_INVALIDARG);
}

TEST(ArchiveTransportErrorTest, FileErrorsBecomeResultCodes)
{
    struct Row {
        int cause;
        long osError;
        HRESULT code;
    };
    // The cause normally decides: system error 5 gives access denied under accessDenied but a
    // general failure under hardIO. For genericException the system error counts, as 14 becomes
    // out of memory and 82 does not.
    const std::vector<Row> rows = {
        {CFileException::genericException, 14, E_OUTOFMEMORY},
        {CFileException::genericException, 82, E_FAIL},
        {CFileException::fileNotFound, 2, RVL_E_FILENOTFOUND},
        {CFileException::badPath, 3, RVL_E_FILENOTFOUND},
        {CFileException::accessDenied, 5, E_ACCESSDENIED},
        {CFileException::sharingViolation, 32, E_ACCESSDENIED},
        {CFileException::lockViolation, 33, E_ACCESSDENIED},
        {CFileException::invalidFile, -1, RVL_E_INVALIDARCHIVE},
        {CFileException::diskFull, 112, RVL_E_MEDIAFULL},
        {CFileException::endOfFile, 38, E_FAIL},
        {CFileException::hardIO, 5, E_FAIL},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cause);
        EXPECT_EQ(CFSFTransport::FormatError(CFileException(row.cause, row.osError, "x")), row.code);
    }
}
