#include "platform/dynload/CCryptoLibrary.h"

#include "platform/dynload/CLazyLibrary.h"

#include <cstring>
#include <mutex>

namespace {

CLazyLibrary& Library()
{
    static CLazyLibrary library(CCryptoLibrary::kFileName, {
#define RVL_CRYPTO_FUNCTION(name) #name,
#include "platform/dynload/CryptoFunctions.def"
#undef RVL_CRYPTO_FUNCTION
    });
    return library;
}

SCryptoFunctions g_functions;

void Resolve()
{
    CLazyLibrary& library = Library();
    std::size_t index = 0;
#define RVL_CRYPTO_FUNCTION(name) \
    g_functions.name = reinterpret_cast<decltype(g_functions.name)>(library.Symbol(index++));
#include "platform/dynload/CryptoFunctions.def"
#undef RVL_CRYPTO_FUNCTION
}

}  // namespace

const SCryptoFunctions* CCryptoLibrary::Functions()
{
    static std::once_flag resolved;
    if (!Library().Load()) return nullptr;
    std::call_once(resolved, Resolve);
    return &g_functions;
}

bool CCryptoLibrary::IsLoaded() { return Library().IsLoaded(); }

std::string CCryptoLibrary::LoadError() { return Library().Error(); }

// The entry points. They keep the program's own visibility (this file is
// built with hidden visibility), so libcrypto's own calls never reach them.
extern "C" {

const EVP_CIPHER* EVP_aes_128_cbc(void)
{
    const SCryptoFunctions* f = CCryptoLibrary::Functions();
    return f ? f->EVP_aes_128_cbc() : nullptr;
}

const EVP_MD* EVP_sha1(void)
{
    const SCryptoFunctions* f = CCryptoLibrary::Functions();
    return f ? f->EVP_sha1() : nullptr;
}

int EVP_BytesToKey(const EVP_CIPHER* type, const EVP_MD* md, const unsigned char* salt, const unsigned char* data,
                   int datal, int count, unsigned char* key, unsigned char* iv)
{
    const SCryptoFunctions* f = CCryptoLibrary::Functions();
    return f ? f->EVP_BytesToKey(type, md, salt, data, datal, count, key, iv) : 0;
}

EVP_CIPHER_CTX* EVP_CIPHER_CTX_new(void)
{
    const SCryptoFunctions* f = CCryptoLibrary::Functions();
    return f ? f->EVP_CIPHER_CTX_new() : nullptr;
}

void EVP_CIPHER_CTX_free(EVP_CIPHER_CTX* context)
{
    // Only a loaded library has made a context.
    if (context == nullptr) return;
    if (const SCryptoFunctions* f = CCryptoLibrary::Functions()) f->EVP_CIPHER_CTX_free(context);
}

int EVP_EncryptInit_ex(EVP_CIPHER_CTX* context, const EVP_CIPHER* type, ENGINE* engine, const unsigned char* key,
                       const unsigned char* iv)
{
    const SCryptoFunctions* f = CCryptoLibrary::Functions();
    return f ? f->EVP_EncryptInit_ex(context, type, engine, key, iv) : 0;
}

int EVP_EncryptUpdate(EVP_CIPHER_CTX* context, unsigned char* out, int* outl, const unsigned char* in, int inl)
{
    const SCryptoFunctions* f = CCryptoLibrary::Functions();
    return f ? f->EVP_EncryptUpdate(context, out, outl, in, inl) : 0;
}

int EVP_EncryptFinal_ex(EVP_CIPHER_CTX* context, unsigned char* out, int* outl)
{
    const SCryptoFunctions* f = CCryptoLibrary::Functions();
    return f ? f->EVP_EncryptFinal_ex(context, out, outl) : 0;
}

int EVP_DecryptInit_ex(EVP_CIPHER_CTX* context, const EVP_CIPHER* type, ENGINE* engine, const unsigned char* key,
                       const unsigned char* iv)
{
    const SCryptoFunctions* f = CCryptoLibrary::Functions();
    return f ? f->EVP_DecryptInit_ex(context, type, engine, key, iv) : 0;
}

int EVP_DecryptUpdate(EVP_CIPHER_CTX* context, unsigned char* out, int* outl, const unsigned char* in, int inl)
{
    const SCryptoFunctions* f = CCryptoLibrary::Functions();
    return f ? f->EVP_DecryptUpdate(context, out, outl, in, inl) : 0;
}

int EVP_DecryptFinal_ex(EVP_CIPHER_CTX* context, unsigned char* out, int* outl)
{
    const SCryptoFunctions* f = CCryptoLibrary::Functions();
    return f ? f->EVP_DecryptFinal_ex(context, out, outl) : 0;
}

const EVP_MD* EVP_md5(void)
{
    const SCryptoFunctions* f = CCryptoLibrary::Functions();
    return f ? f->EVP_md5() : nullptr;
}

EVP_MD_CTX* EVP_MD_CTX_new(void)
{
    const SCryptoFunctions* f = CCryptoLibrary::Functions();
    return f ? f->EVP_MD_CTX_new() : nullptr;
}

void EVP_MD_CTX_free(EVP_MD_CTX* context)
{
    // Only a loaded library has made a context.
    if (context == nullptr) return;
    if (const SCryptoFunctions* f = CCryptoLibrary::Functions()) f->EVP_MD_CTX_free(context);
}

int EVP_DigestInit_ex(EVP_MD_CTX* context, const EVP_MD* type, ENGINE* engine)
{
    const SCryptoFunctions* f = CCryptoLibrary::Functions();
    return f ? f->EVP_DigestInit_ex(context, type, engine) : 0;
}

int EVP_DigestUpdate(EVP_MD_CTX* context, const void* data, size_t count)
{
    const SCryptoFunctions* f = CCryptoLibrary::Functions();
    return f ? f->EVP_DigestUpdate(context, data, count) : 0;
}

int EVP_DigestFinal_ex(EVP_MD_CTX* context, unsigned char* digest, unsigned int* size)
{
    const SCryptoFunctions* f = CCryptoLibrary::Functions();
    return f ? f->EVP_DigestFinal_ex(context, digest, size) : 0;
}

const EVP_MD* EVP_sha256(void)
{
    const SCryptoFunctions* f = CCryptoLibrary::Functions();
    return f ? f->EVP_sha256() : nullptr;
}

int PKCS5_PBKDF2_HMAC(const char* pass, int passlen, const unsigned char* salt, int saltlen, int iter,
                      const EVP_MD* digest, int keylen, unsigned char* out)
{
    const SCryptoFunctions* f = CCryptoLibrary::Functions();
    return f ? f->PKCS5_PBKDF2_HMAC(pass, passlen, salt, saltlen, iter, digest, keylen, out) : 0;
}

int CRYPTO_memcmp(const void* a, const void* b, size_t len)
{
    const SCryptoFunctions* f = CCryptoLibrary::Functions();
    if (f != nullptr) return f->CRYPTO_memcmp(a, b, len);
    // Without the library: the same comparison, in time that depends on
    // the length only.
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    unsigned char diff = 0;
    for (size_t i = 0; i < len; ++i) diff |= static_cast<unsigned char>(x[i] ^ y[i]);
    return diff;
}

int RAND_bytes(unsigned char* buf, int num)
{
    const SCryptoFunctions* f = CCryptoLibrary::Functions();
    return f ? f->RAND_bytes(buf, num) : 0;
}

// Clearing a secret needs no library: the same clear that cannot be
// optimised away.
void OPENSSL_cleanse(void* ptr, size_t len)
{
    if (ptr != nullptr && len > 0) explicit_bzero(ptr, len);
}

}  // extern "C"
