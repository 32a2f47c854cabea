/*
 * Lists, checks and loads ink configuration files. ScanFolder keeps the folder and the names of
 * the files that load. LoadInkCfg reads one record's bytes from a file, and ReadInkCfgData checks
 * them strictly and turns their colour blocks for the heads.
 */
#include "app/core/InkFMan.h"

#include "app/core/LibraryFolder.h"
#include "formats/CfgFileIo.h"
#include "platform/File.h"

#include <cstring>
#include <stdexcept>

namespace {

constexpr size_t kBlockBytes = 200;
constexpr size_t kFirstBlock = 4;
constexpr int kBlocks = 4;
constexpr size_t kTurnedFlagOffset = 1620;

// The record as the heads take it: blocks turned one place, +1620 := 1; the sum stays as read.
void Turn(const InkConfigRecord &file, InkConfigRecord &out) {
    out = file;
    // The four 200-byte blocks start at byte 4. Block i takes the file's block i+1, and block 3
    // wraps to the file's block 0.
    const BYTE *from = reinterpret_cast<const BYTE *>(&file) + kFirstBlock;
    BYTE *to = reinterpret_cast<BYTE *>(&out) + kFirstBlock;
    for (int block = 0; block < kBlocks; ++block)
        std::memcpy(to + block * kBlockBytes, from + (block + 1) % kBlocks * kBlockBytes,
                    kBlockBytes);
    const UINT32 one = 1;
    std::memcpy(reinterpret_cast<BYTE *>(&out) + kTurnedFlagOffset, &one, sizeof one);
}

} // namespace

int CInkFMan::ReadInkCfgData(const BYTE *data, size_t size, InkConfigRecord *out) {
    // Only the record's bytes are read: a sound record is taken whatever follows it.
    if (!data || size < sizeof(InkConfigRecord)) return 0;
    InkConfigRecord record;
    if (!inkcfg::CheckStrict(data, sizeof record, &record)) return 0;
    if (out) Turn(record, *out);
    return 1;
}

int CInkFMan::LoadInkCfg(LPCTSTR nameOrPath, InkConfigRecord *out, BOOL byPath) const {
    if (!nameOrPath) return 0;
    CString path(nameOrPath);
    if (!byPath) {
        path = m_folder + nameOrPath;
        // The extension is appended only when ".ifg" appears nowhere in the name, so "blue.ifg"
        // stays as given.
        if (!std::strstr(nameOrPath, ".ifg")) path += ".ifg";
    }
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return 0;
    BYTE bytes[sizeof(InkConfigRecord)];
    size_t got = 0;
    // A file shorter than one record yields fewer bytes, which ReadInkCfgData refuses.
    if (!editcommon::ReadUpTo(file, bytes, sizeof bytes, &got)) return 0;
    return ReadInkCfgData(bytes, got, out);
}

int CInkFMan::ScanFolder(LPCTSTR folder) {
    m_folder = zira::WithSeparator(folder);
    m_names.clear();
    std::vector<std::string> files;
    if (!zira::ListFiles(folder, "*.ifg", files)) return 0;
    for (const std::string &file : files)
        if (LoadInkCfg(m_folder + file.c_str(), nullptr, TRUE))
            m_names.push_back(file.substr(0, file.size() - 4));
    return m_names.empty() ? 0 : 1;
}

CString CInkFMan::GetName(int index) const {
    if (index < 0 || index >= GetCount()) throw std::invalid_argument("ink configuration index");
    return CString(m_names[static_cast<size_t>(index)].c_str());
}

int CInkFMan::Exists(LPCTSTR name) const {
    if (!name) return 0;
    for (const std::string &listed : m_names)
        if (listed == name) return 1;
    return 0;
}
