// Blowfish in CBC mode with an all-zero initial vector: the output has the input's length, equal
// bodies under one key give equal output (the files carry no vector of their own), and a repeated
// 8-byte block inside a body does not show through as it would in ECB mode.
#include "modules/varnox/Varnox.h"

#include <nettle/blowfish.h>
#include <nettle/cbc.h>

#include <cstring>

namespace {

bool Acceptable(const unsigned char *key, int keyLength, const void *input, const void *output,
                int length) {
    return key != nullptr && input != nullptr && output != nullptr &&
           keyLength >= BLOWFISH_MIN_KEY_SIZE && keyLength <= BLOWFISH_MAX_KEY_SIZE && length > 0 &&
           length % BLOWFISH_BLOCK_SIZE == 0;
}

void EncryptBlocks(const void *ctx, size_t length, uint8_t *dst, const uint8_t *src) {
    blowfish_encrypt(static_cast<const blowfish_ctx *>(ctx), length, dst, src);
}

void DecryptBlocks(const void *ctx, size_t length, uint8_t *dst, const uint8_t *src) {
    blowfish_decrypt(static_cast<const blowfish_ctx *>(ctx), length, dst, src);
}

int Run(bool encipher, const unsigned char *key, int keyLength, const void *input, void *output,
        int length) {
    if (!Acceptable(key, keyLength, input, output, length)) return 0;
    blowfish_ctx ctx;
    // The weak-key verdict is only advice: the schedule is complete either way, and refusing a
    // key would make some passwords unusable for every file.
    (void)blowfish_set_key(&ctx, static_cast<size_t>(keyLength), key);
    uint8_t iv[BLOWFISH_BLOCK_SIZE] = {};
    const uint8_t *src = static_cast<const uint8_t *>(input);
    uint8_t *dst = static_cast<uint8_t *>(output);
    if (encipher)
        cbc_encrypt(&ctx, EncryptBlocks, BLOWFISH_BLOCK_SIZE, iv, static_cast<size_t>(length), dst,
                    src);
    else
        cbc_decrypt(&ctx, DecryptBlocks, BLOWFISH_BLOCK_SIZE, iv, static_cast<size_t>(length), dst,
                    src);
    std::memset(&ctx, 0, sizeof ctx);
    return 1;
}

} // namespace

int SEC_BlowFishEnc(const unsigned char *key, int keyLength, const void *input, void *output,
                    int length) {
    return Run(true, key, keyLength, input, output, length);
}

int SEC_BlowFishDec(const unsigned char *key, int keyLength, const void *input, void *output,
                    int length) {
    return Run(false, key, keyLength, input, output, length);
}
