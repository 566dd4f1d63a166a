#include "net/PacketEncryptor.h"

#include <openssl/evp.h>

#include <cstring>
#include <limits>

namespace net {
namespace {

// Looked up once and then shared read-only by every thread: looking the cipher up by name at each key
// set-up costs as much as deciphering a small message.
// One guard for all three: every key set-up asks, so it pays for each guard it passes.
struct Ciphers {
    const EVP_CIPHER* aes128 = EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr);
    const EVP_CIPHER* aes192 = EVP_CIPHER_fetch(nullptr, "AES-192-ECB", nullptr);
    const EVP_CIPHER* aes256 = EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr);
};

const EVP_CIPHER* CipherFor(int keyBits) {
    static const Ciphers ciphers;
    switch (keyBits) {
    case 128:
        return ciphers.aes128;
    case 192:
        return ciphers.aes192;
    case 256:
        return ciphers.aes256;
    default:
        return nullptr;
    }
}

// ECB over whole blocks, in one call to the cipher itself: the update calls' buffering and padding rules
// are for streams that end in a final call, which ECB over whole blocks never needs. The call answers
// with the bytes it wrote.
bool RunEcb(EVP_CIPHER_CTX* context, const std::uint8_t* in, std::uint8_t* out, std::uint32_t length) {
    if (context == nullptr || length % 16 != 0 || length > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
        return false;
    return length == 0 || EVP_Cipher(context, out, in, length) == static_cast<int>(length);
}

} // namespace

void CAesCipher::ContextFree::operator()(EVP_CIPHER_CTX* context) const {
    EVP_CIPHER_CTX_free(context);
}

CAesCipher::CAesCipher() = default;

CAesCipher::~CAesCipher() = default;

bool CAesCipher::SetKey(const std::uint8_t* key, int keyBits) {
    m_encryptKeyed = false;
    m_decryptKeyed = false;
    m_cipherKind = key != nullptr ? CipherFor(keyBits) : nullptr;
    m_key = key;
    return m_cipherKind != nullptr;
}

bool CAesCipher::Ready(Context& context, const EVP_CIPHER*& kind, bool encrypt) {
    bool& keyed = encrypt ? m_encryptKeyed : m_decryptKeyed;
    if (keyed)
        return true;
    if (m_cipherKind == nullptr)
        return false;
    if (!context)
        context.reset(EVP_CIPHER_CTX_new());
    if (!context)
        return false;
    // A context already set up for this cipher is only keyed again: the key schedule is made afresh all
    // the same. Naming the cipher again would reset the context.
    const bool again = kind == m_cipherKind;
    kind = nullptr;
    if (EVP_CipherInit_ex(context.get(), again ? nullptr : m_cipherKind, nullptr, m_key, nullptr, encrypt ? 1 : 0) != 1)
        return false;
    kind = m_cipherKind;
    keyed = true;
    return true;
}

bool CAesCipher::EncryptBlock(const std::uint8_t in[16], std::uint8_t out[16]) {
    return EncryptEcb(in, out, 16);
}

bool CAesCipher::DecryptBlock(const std::uint8_t in[16], std::uint8_t out[16]) {
    return DecryptEcb(in, out, 16);
}

bool CAesCipher::EncryptEcb(const std::uint8_t* in, std::uint8_t* out, std::uint32_t length) {
    return Ready(m_encrypt, m_encryptKind, true) && RunEcb(m_encrypt.get(), in, out, length);
}

bool CAesCipher::DecryptEcb(const std::uint8_t* in, std::uint8_t* out, std::uint32_t length) {
    return Ready(m_decrypt, m_decryptKind, false) && RunEcb(m_decrypt.get(), in, out, length);
}

bool CPacketEncryptor::Process(const std::uint8_t* key, int keyBits, const std::uint8_t* input, std::uint32_t length,
                               std::uint8_t* output, std::uint32_t* outputLength, std::uint32_t flags) {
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
    CAesCipher& cipher = Cipher();
    if (!cipher.SetKey(key, keyBits) || (length != 0 && input == nullptr))
        return false;
    const std::uint32_t whole = length - length % 16;
    if (!encrypt) {
        if (!cipher.DecryptEcb(input, output, whole))
            return false;
        if (outputLength != nullptr)
            *outputLength = whole;
        return true;
    }
    // The tail, zero-padded, is always one more block, so a whole-block input gains an all-zero block.
    std::uint8_t tail[16] = {};
    if (length != whole)
        std::memcpy(tail, input + whole, length - whole);
    if (input == output) {
        // In place the padded tail can join the whole blocks, and one cipher call does them all.
        std::memcpy(output + whole, tail, 16);
        if (!cipher.EncryptEcb(output, output, whole + 16))
            return false;
    } else if (!cipher.EncryptEcb(input, output, whole) || !cipher.EncryptEcb(tail, output + whole, 16)) {
        return false;
    }
    if (outputLength != nullptr)
        *outputLength = whole + 16;
    return true;
}

} // namespace net
