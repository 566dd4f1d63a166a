#include "net/PacketEncryptor.h"

#include <openssl/evp.h>

#include <cstring>
#include <limits>

namespace net {
namespace {

const EVP_CIPHER* CipherFor(int keyBits)
{
    switch (keyBits) {
    case 128: return EVP_aes_128_ecb();
    case 192: return EVP_aes_192_ecb();
    case 256: return EVP_aes_256_ecb();
    default: return nullptr;
    }
}

struct ContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using ContextPtr = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

// ECB over whole blocks: with padding off, one update writes exactly `length` bytes.
bool RunEcb(EVP_CIPHER_CTX* context, const std::uint8_t* in, std::uint8_t* out, std::uint32_t length)
{
    if (context == nullptr || length % 16 != 0 ||
        length > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
        return false;
    if (length == 0)
        return true;
    int written = 0;
    return EVP_CipherUpdate(context, out, &written, in, static_cast<int>(length)) == 1 &&
           written == static_cast<int>(length);
}

} // namespace

struct CAesCipher::Contexts {
    ContextPtr encrypt;
    ContextPtr decrypt;
    bool keyed = false;
};

CAesCipher::CAesCipher() : m_contexts(std::make_unique<Contexts>()) {}

CAesCipher::~CAesCipher() = default;

bool CAesCipher::SetKey(const std::uint8_t* key, int keyBits)
{
    m_contexts->keyed = false;
    const EVP_CIPHER* cipher = CipherFor(keyBits);
    if (key == nullptr || cipher == nullptr)
        return false;
    if (!m_contexts->encrypt)
        m_contexts->encrypt.reset(EVP_CIPHER_CTX_new());
    if (!m_contexts->decrypt)
        m_contexts->decrypt.reset(EVP_CIPHER_CTX_new());
    EVP_CIPHER_CTX* enc = m_contexts->encrypt.get();
    EVP_CIPHER_CTX* dec = m_contexts->decrypt.get();
    if (enc == nullptr || dec == nullptr || EVP_EncryptInit_ex(enc, cipher, nullptr, key, nullptr) != 1 ||
        EVP_DecryptInit_ex(dec, cipher, nullptr, key, nullptr) != 1)
        return false;
    EVP_CIPHER_CTX_set_padding(enc, 0);
    EVP_CIPHER_CTX_set_padding(dec, 0);
    m_contexts->keyed = true;
    return true;
}

bool CAesCipher::EncryptBlock(const std::uint8_t in[16], std::uint8_t out[16])
{
    return EncryptEcb(in, out, 16);
}

bool CAesCipher::DecryptBlock(const std::uint8_t in[16], std::uint8_t out[16])
{
    return DecryptEcb(in, out, 16);
}

bool CAesCipher::EncryptEcb(const std::uint8_t* in, std::uint8_t* out, std::uint32_t length)
{
    return m_contexts->keyed && RunEcb(m_contexts->encrypt.get(), in, out, length);
}

bool CAesCipher::DecryptEcb(const std::uint8_t* in, std::uint8_t* out, std::uint32_t length)
{
    return m_contexts->keyed && RunEcb(m_contexts->decrypt.get(), in, out, length);
}

bool CPacketEncryptor::Process(const std::uint8_t* key, int keyBits, const std::uint8_t* input, std::uint32_t length,
                               std::uint8_t* output, std::uint32_t* outputLength, std::uint32_t flags)
{
    if ((flags & kCipherAes) == 0 || length > std::numeric_limits<std::uint32_t>::max() - 16)
        return false;
    const bool encrypt = (flags & kStageForward) != 0;
    if (!encrypt && (flags & kStageReverse) == 0)
        return false;
    if (output == nullptr) {
        if (outputLength != nullptr)
            *outputLength = OutputLength(length);
        return true;
    }
    if (!m_cipher.SetKey(key, keyBits) || (length != 0 && input == nullptr))
        return false;
    const std::uint32_t whole = length - length % 16;
    if (!encrypt) {
        if (!m_cipher.DecryptEcb(input, output, whole))
            return false;
        if (outputLength != nullptr)
            *outputLength = whole;
        return true;
    }
    // The tail, zero-padded, is always one more block, so a whole-block input gains an all-zero block.
    std::uint8_t tail[16] = {};
    if (length != whole)
        std::memcpy(tail, input + whole, length - whole);
    if (!m_cipher.EncryptEcb(input, output, whole) || !m_cipher.EncryptEcb(tail, output + whole, 16))
        return false;
    if (outputLength != nullptr)
        *outputLength = whole + 16;
    return true;
}

} // namespace net
