// Binding of the outside cipher module "Varnox.dll": loaded by name for one file, its two entry
// points resolved by name, the 16-byte key built for each call, the module freed again.
#pragma once

#include "formats/GhWaveCfg.h"
#include "platform/WinTypes.h"

#include <string>

namespace editcommon {

class ZIRA_EXPORT VarnoxCipher {
public:
    // Loads the module (by its file name alone, the standard search) and resolves both entry
    // points. A module that loads without an entry point counts as missing for that direction.
    VarnoxCipher();
    ~VarnoxCipher();
    VarnoxCipher(const VarnoxCipher &) = delete;
    VarnoxCipher &operator=(const VarnoxCipher &) = delete;

    bool Loaded() const { return m_module != nullptr; }
    bool CanEncipher() const { return m_enc != nullptr; }
    bool CanDecipher() const { return m_dec != nullptr; }

    // Enciphers (deciphers) length bytes with the key of the envelope format for this password.
    // False when the entry point is missing or the module reports a failure; output is then not
    // to be used.
    bool Encipher(INT32 password, const void *input, void *output, int length) const;
    bool Decipher(INT32 password, const void *input, void *output, int length) const;
    // Deciphers a body that follows this header, with the password the header was written with.
    bool DecipherBody(const tag_ENCFILEHEAD &head, const void *input, void *output,
                      int length) const;

    // The name the module is loaded by: "Varnox.dll" unless a test points it elsewhere.
    static std::string ModuleName();
    static void SetModuleName(const std::string &name);

private:
    typedef int (*Proc)(const unsigned char *key, int keyLength, const void *input, void *output,
                        int length);
    bool Run(Proc proc, INT32 password, const void *input, void *output, int length) const;

    HMODULE m_module = nullptr;
    Proc m_enc = nullptr;
    Proc m_dec = nullptr;
};

} // namespace editcommon
