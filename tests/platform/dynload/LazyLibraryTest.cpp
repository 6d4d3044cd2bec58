// Libraries opened on first use: nothing is loaded before the first real
// call, the calls reach the library afterwards with their arguments intact,
// and a missing library or function is named in the error.
#include "platform/dynload/CCryptoLibrary.h"
#include "platform/dynload/CCurlLibrary.h"
#include "platform/dynload/CLazyLibrary.h"
#include "platform/dynload/CSoundFileLibrary.h"
#include "platform/fetch/CResourceFetcher.h"
#include "platform/threading/CDeliveryQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool InProcess(const char* fileName)
{
    void* handle = ::dlopen(fileName, RTLD_LAZY | RTLD_NOLOAD);
    if (handle) ::dlclose(handle);
    return handle != nullptr;
}

TEST(LazyLibrary, LoadsOnceAndNamesWhatIsMissing)
{
    struct Row {
        const char* file;
        std::vector<const char*> symbols;
        bool loads;
        const char* named;  // in the error
    };
    const std::vector<Row> rows = {
        {"libravlin5-no-such-library.so.0", {"strlen"}, false, "libravlin5-no-such-library.so.0"},
        {"libc.so.6", {"strlen", "ravlin5_no_such_function"}, false, "ravlin5_no_such_function"},
        {"libc.so.6", {"strlen", "strcmp"}, true, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        CLazyLibrary library(row.file, row.symbols);
        EXPECT_FALSE(library.IsLoaded());
        EXPECT_EQ(library.Load(), row.loads);
        EXPECT_EQ(library.Load(), row.loads);  // tried once, the answer kept
        EXPECT_EQ(library.IsLoaded(), row.loads);
        if (row.loads) {
            EXPECT_TRUE(library.Error().empty());
            auto length = reinterpret_cast<std::size_t (*)(const char*)>(library.Symbol(0));
            EXPECT_EQ(length("seven.."), 7u);
        } else {
            EXPECT_NE(library.Error().find(row.named), std::string::npos) << library.Error();
        }
    }
}

std::size_t IgnoreBody(char*, std::size_t size, std::size_t count, void*) { return size * count; }

TEST(CurlLibrary, SetUpDoesNotLoadTheFirstRealCallDoes)
{
    if (InProcess(CCurlLibrary::kFileName)) GTEST_SKIP() << "libcurl was loaded by an earlier test of this process";
    ASSERT_EQ(curl_global_init(CURL_GLOBAL_DEFAULT), CURLE_OK);
    EXPECT_FALSE(CCurlLibrary::IsLoaded());
    EXPECT_FALSE(InProcess(CCurlLibrary::kFileName));

    CURL* easy = curl_easy_init();
    ASSERT_NE(easy, nullptr) << CCurlLibrary::LoadError();
    EXPECT_TRUE(CCurlLibrary::IsLoaded());
    EXPECT_TRUE(InProcess(CCurlLibrary::kFileName));

    // Each kind of option argument reaches libcurl whole: a number, a
    // pointer, a function and a 64-bit size; the answers come back through
    // pointers.
    int marker = 0;
    const char* url = "http://127.0.0.1:9/ravlin5";
    EXPECT_EQ(curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 3L), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(easy, CURLOPT_URL, url), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(easy, CURLOPT_PRIVATE, &marker), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &IgnoreBody), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(1) << 40), CURLE_OK);
    // A wrong value is still refused by libcurl itself.
    EXPECT_NE(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "gopher-of-nowhere"), CURLE_OK);
    int* back = nullptr;
    EXPECT_EQ(curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&back)), CURLE_OK);
    EXPECT_EQ(back, &marker);
    char* effective = nullptr;
    EXPECT_EQ(curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective), CURLE_OK);
    ASSERT_NE(effective, nullptr);
    EXPECT_STREQ(effective, url);

    curl_slist* list = curl_slist_append(nullptr, "X-Ravlin5: 1");
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->data, "X-Ravlin5: 1");
    curl_slist_free_all(list);
    curl_easy_cleanup(easy);
    curl_global_cleanup();
}

TEST(CurlLibrary, TheFetcherLoadsItOnTheFirstFetch)
{
    if (InProcess(CCurlLibrary::kFileName)) GTEST_SKIP() << "libcurl was loaded by an earlier test of this process";
    CDeliveryQueue queue;
    CResourceFetcher fetcher(queue);
    EXPECT_FALSE(InProcess(CCurlLibrary::kFileName));
    SFetchRequest request;
    request.url = "http://127.0.0.1:9/ravlin5";
    request.connectTimeoutMs = 200;
    const std::uint64_t id = fetcher.Start(request, [](std::uint64_t, SFetchResult) {});
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(InProcess(CCurlLibrary::kFileName));
    fetcher.Cancel(id);
}

TEST(CryptoLibrary, ClearingLoadsNothingTheFirstCipherCallDoes)
{
    if (InProcess(CCryptoLibrary::kFileName)) GTEST_SKIP() << "libcrypto was loaded by an earlier test of this process";
    unsigned char secret[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    OPENSSL_cleanse(secret, sizeof secret);
    EXPECT_EQ(std::count(std::begin(secret), std::end(secret), 0), 8);
    EXPECT_FALSE(CCryptoLibrary::IsLoaded());
    EXPECT_FALSE(InProcess(CCryptoLibrary::kFileName));

    // AES-128-CBC, the first block of the known answer in NIST SP 800-38A
    // (F.2.1), through the program's entry points; then back.
    const unsigned char key[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                                   0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};
    const unsigned char iv[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const unsigned char plain[16] = {0x6b, 0xc1, 0xbe, 0xe2, 0x2e, 0x40, 0x9f, 0x96,
                                     0xe9, 0x3d, 0x7e, 0x11, 0x73, 0x93, 0x17, 0x2a};
    const unsigned char expected[16] = {0x76, 0x49, 0xab, 0xac, 0x81, 0x19, 0xb2, 0x46,
                                        0xce, 0xe9, 0x8e, 0x9b, 0x12, 0xe9, 0x19, 0x7d};
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    ASSERT_NE(context, nullptr) << CCryptoLibrary::LoadError();
    EXPECT_TRUE(CCryptoLibrary::IsLoaded());
    EXPECT_TRUE(InProcess(CCryptoLibrary::kFileName));
    unsigned char sealed[48] = {};
    int length = 0, last = 0;
    ASSERT_EQ(EVP_EncryptInit_ex(context, EVP_aes_128_cbc(), nullptr, key, iv), 1);
    ASSERT_EQ(EVP_EncryptUpdate(context, sealed, &length, plain, sizeof plain), 1);
    ASSERT_EQ(EVP_EncryptFinal_ex(context, sealed + length, &last), 1);
    ASSERT_EQ(length + last, 32);  // the block and a block of padding
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), sealed));
    unsigned char opened[48] = {};
    ASSERT_EQ(EVP_DecryptInit_ex(context, EVP_aes_128_cbc(), nullptr, key, iv), 1);
    ASSERT_EQ(EVP_DecryptUpdate(context, opened, &length, sealed, 32), 1);
    ASSERT_EQ(EVP_DecryptFinal_ex(context, opened + length, &last), 1);
    ASSERT_EQ(length + last, 16);
    EXPECT_TRUE(std::equal(std::begin(plain), std::end(plain), opened));
    EVP_CIPHER_CTX_free(context);
}

TEST(SoundFileLibrary, LoadsOnFirstUse)
{
    if (InProcess(CSoundFileLibrary::kFileName)) GTEST_SKIP() << "libsndfile was loaded by an earlier test of this process";
    EXPECT_FALSE(CSoundFileLibrary::IsLoaded());
    const SSoundFileFunctions* sound = CSoundFileLibrary::Functions();
    ASSERT_NE(sound, nullptr) << CSoundFileLibrary::LoadError();
    EXPECT_TRUE(InProcess(CSoundFileLibrary::kFileName));
    // A file that is no sound is refused by the library, not by us.
    SF_INFO info {};
    EXPECT_EQ(sound->open("/ravlin5/no/such/sound.wav", SFM_READ, &info), nullptr);
}

}  // namespace
