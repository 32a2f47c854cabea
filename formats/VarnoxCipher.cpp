/*
 * Each instance loads the module under the process-wide name when constructed, looks up both entry
 * points, and frees the module when destroyed. Encipher and Decipher both go through Run, which
 * builds the key from the password for that one call and wipes it afterwards. DecipherBody first
 * recovers the password from the header's nonce and check word.
 */
#include "formats/VarnoxCipher.h"

#include "formats/WaveFileKeys.h"
#include "platform/Module.h"

#include <cstring>
#include <mutex>

namespace editcommon {

namespace {

// Guards g_moduleName, so a test that renames the module while another thread builds a cipher
// reads the whole old name or the whole new one.
std::mutex g_nameLock;
std::string g_moduleName = "Varnox.dll";

} // namespace

std::string VarnoxCipher::ModuleName() {
    std::lock_guard<std::mutex> lock(g_nameLock);
    return g_moduleName;
}

void VarnoxCipher::SetModuleName(const std::string &name) {
    std::lock_guard<std::mutex> lock(g_nameLock);
    g_moduleName = name;
}

VarnoxCipher::VarnoxCipher() {
    // The name is read only here, so a later rename affects only ciphers built afterwards. If
    // loading fails, both entry points stay null.
    m_module = LoadLibrary(ModuleName().c_str());
    if (m_module == nullptr) return;
    m_enc = reinterpret_cast<Proc>(GetProcAddress(m_module, "SEC_BlowFishEnc"));
    m_dec = reinterpret_cast<Proc>(GetProcAddress(m_module, "SEC_BlowFishDec"));
}

VarnoxCipher::~VarnoxCipher() {
    if (m_module != nullptr) FreeLibrary(m_module);
}

bool VarnoxCipher::Run(Proc proc, INT32 password, const void *input, void *output,
                       int length) const {
    if (proc == nullptr) return false;
    BYTE key[wavefile::kKeySize];
    wavefile::BuildKey(password, key);
    const int result = proc(key, wavefile::kKeySize, input, output, length);
    // Clears the key from the stack whatever the module returned.
    std::memset(key, 0, sizeof key);
    return result != 0;
}

bool VarnoxCipher::Encipher(INT32 password, const void *input, void *output, int length) const {
    return Run(m_enc, password, input, output, length);
}

bool VarnoxCipher::Decipher(INT32 password, const void *input, void *output, int length) const {
    return Run(m_dec, password, input, output, length);
}

bool VarnoxCipher::DecipherBody(const tag_ENCFILEHEAD &head, const void *input, void *output,
                                int length) const {
    // For example, a header written with password 5 and nonce 10 has check word ~15, and
    // HeaderPassword gives ~(~15) - 10 = 5.
    return Decipher(wavefile::HeaderPassword(head.nonce, head.check), input, output, length);
}

} // namespace editcommon
