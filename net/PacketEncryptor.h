#pragma once
// The cipher side of the codec: AES in ECB mode with the padding rule of the cipher stage (the tail is
// zero-padded into one more block; a whole-block input gains an all-zero block).

#include "net/CodecFlags.h"

#include <cstdint>
#include <memory>

struct evp_cipher_ctx_st;
struct evp_cipher_st;

namespace net {

// One AES key schedule. 128-, 192- and 256-bit keys. Each SetKey sets the schedule up afresh (nothing of
// an earlier key or message is used again); an owner that keys it per message keeps its cipher contexts,
// and so saves making and freeing them each time.
class CAesCipher {
public:
    CAesCipher();
    virtual ~CAesCipher();
    CAesCipher(const CAesCipher&) = delete;
    CAesCipher& operator=(const CAesCipher&) = delete;

    virtual bool SetKey(const std::uint8_t* key, int keyBits);
    virtual bool EncryptBlock(const std::uint8_t in[16], std::uint8_t out[16]);
    virtual bool DecryptBlock(const std::uint8_t in[16], std::uint8_t out[16]);
    // Whole blocks only: `length` is a multiple of 16. In and out may be the same buffer.
    bool EncryptEcb(const std::uint8_t* in, std::uint8_t* out, std::uint32_t length);
    bool DecryptEcb(const std::uint8_t* in, std::uint8_t* out, std::uint32_t length);

private:
    struct ContextFree {
        void operator()(evp_cipher_ctx_st* context) const;
    };
    using Context = std::unique_ptr<evp_cipher_ctx_st, ContextFree>;
    // A direction is keyed on its first use: most messages only ever go one way. `kind` is the cipher the
    // context was last set up for.
    bool Ready(Context& context, const evp_cipher_st*& kind, bool encrypt);

    Context m_encrypt;
    Context m_decrypt;
    const evp_cipher_st* m_encryptKind = nullptr;
    const evp_cipher_st* m_decryptKind = nullptr;
    bool m_encryptKeyed = false;
    bool m_decryptKeyed = false;
    // Not owned, like the codec's: the key bytes are read when a direction is first keyed.
    const std::uint8_t* m_key = nullptr;
    const evp_cipher_st* m_cipherKind = nullptr; // of the key's length; null: no usable key
};

class CPacketEncryptor {
public:
    // With a cipher of the caller's (not owned; it must outlive every use), that one is keyed for each
    // message; else one of its own.
    explicit CPacketEncryptor(CAesCipher* cipher = nullptr) : m_shared(cipher) {}
    virtual ~CPacketEncryptor() = default;

    // Output bytes the stage needs for `length` input bytes, either direction: the next multiple of 16
    // above the length.
    static std::uint32_t OutputLength(std::uint32_t length) { return length - length % 16 + 16; }

    // Fails unless flags hold kCipherAes and the key is usable. Flag 1 encrypts `length` bytes into
    // OutputLength(length) bytes (also in place, when the buffer has that much room). Flag 2 decrypts the
    // input's whole blocks and writes exactly that many bytes, never more than the input; a trailing
    // partial block is left out. With a null output only OutputLength(length) is reported.
    // `outputLength` gets the bytes written (or needed).
    bool Process(const std::uint8_t* key, int keyBits, const std::uint8_t* input, std::uint32_t length,
                 std::uint8_t* output, std::uint32_t* outputLength, std::uint32_t flags);

private:
    CAesCipher& Cipher() { return m_shared != nullptr ? *m_shared : m_cipher; }

    CAesCipher* const m_shared;
    CAesCipher m_cipher;
};

} // namespace net
