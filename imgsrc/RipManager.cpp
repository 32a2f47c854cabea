#include "imgsrc/RipManager.h"

#include "imgsrc/RdvFile.h"
#include "platform/File.h"
#include "platform/FileFind.h"
#include "platform/Path.h"
#include "platform/String.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr UINT32 kNoDefaultSignature = 0xFFFFFFF4u; // -12: no RIP type uses it

// Reads at most max bytes of a file (path of the system); false when it cannot be opened.
bool ReadFilePrefix(const char *path, size_t max, std::vector<BYTE> &bytes) {
    FILE *file = std::fopen(plat::ResolvePath(path).c_str(), "rb");
    if (file == nullptr) return false;
    bytes.resize(max);
    const size_t got = std::fread(bytes.data(), 1, max, file);
    std::fclose(file);
    bytes.resize(got);
    return true;
}

} // namespace

CRipManager::CRipManager() : m_defaultKnown(0), m_defaultSignature(kNoDefaultSignature) {}

CRipManager::~CRipManager() {
    RemoveList();
}

void CRipManager::RemoveList() {
    std::unique_lock lock(m_lock);
    for (tag_RIPITEM *item : m_items)
        DeleteItem(item);
    m_items.clear();
}

void CRipManager::DeleteItem(tag_RIPITEM *item) {
    if (item == nullptr) return;
    for (tag_RIPCOLORTABLE *table = item->colorTable; table != nullptr;) {
        tag_RIPCOLORTABLE *next = table->next;
        delete table;
        table = next;
    }
    delete item;
}

tag_RIPITEM *CRipManager::InsertRsp(const char *path, int add) {
    if (path == nullptr) return nullptr;
    std::vector<BYTE> bytes;
    if (!ReadFilePrefix(path, qelt::kRdvMaxSize, bytes)) return nullptr;
    tag_RIPITEM *item = qelt::ParseRipDescription(bytes.data(), bytes.size());
    if (item != nullptr && add) {
        std::unique_lock lock(m_lock);
        m_items.push_front(item);
    }
    return item;
}

int CRipManager::EnumAllRiptype(const char *folder) {
    RemoveList();
    const std::string base = folder != nullptr ? folder : "";
    // The folder is listed in name order (ignoring case), as the original file system lists it,
    // so that which of two files of the same type wins does not depend on the directory's layout.
    std::vector<std::string> names;
    WIN32_FIND_DATA found;
    HANDLE find = FindFirstFile((base + "*.rdv").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return 0;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.emplace_back(found.cFileName);
    } while (FindNextFile(find, &found));
    FindClose(find);
    std::stable_sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
        return plat::CompareNoCase(a.c_str(), b.c_str()) < 0;
    });

    for (const std::string &name : names) {
        tag_RIPITEM *item = InsertRsp((base + name).c_str(), 0);
        if (item == nullptr) continue;
        plat::CopyToFixedField(item->rdvName, sizeof item->rdvName, name.c_str());
        std::unique_lock lock(m_lock);
        m_items.push_front(item);
    }

    std::vector<BYTE> word;
    if (ReadFilePrefix((base + "default").c_str(), 4, word) && word.size() == 4) {
        std::unique_lock lock(m_lock);
        std::memcpy(&m_defaultSignature, word.data(), 4);
        m_defaultKnown = 1;
    }
    return 1;
}

tag_RIPITEM *CRipManager::BySignatureLocked(unsigned signature) const {
    for (tag_RIPITEM *item : m_items)
        if (item->signature == signature) return item;
    return nullptr;
}

tag_RIPITEM *CRipManager::GetRipItemBySignature(unsigned signature) {
    std::shared_lock lock(m_lock);
    tag_RIPITEM *item = BySignatureLocked(signature);
    if (item == nullptr && m_defaultKnown) item = BySignatureLocked(m_defaultSignature);
    return item;
}

int CRipManager::IsExistSignautre(unsigned signature) {
    std::shared_lock lock(m_lock);
    return BySignatureLocked(signature) != nullptr ? 1 : 0;
}

int CRipManager::GetRipItemCount() {
    std::shared_lock lock(m_lock);
    return static_cast<int>(m_items.size());
}

tag_RIPITEM *CRipManager::GetRipItemByIndex(int index) {
    std::shared_lock lock(m_lock);
    if (index < 0 || index >= static_cast<int>(m_items.size())) return nullptr;
    return *std::next(m_items.begin(), index);
}

tag_RIPITEM *CRipManager::ByExtensionLocked(const char *extension, bool withDriver) const {
    if (extension == nullptr) return nullptr;
    for (tag_RIPITEM *item : m_items) {
        const bool hasDriver = item->drvName[0] != '\0';
        if (hasDriver == withDriver && plat::CompareNoCase(item->extName, extension) == 0)
            return item;
    }
    return nullptr;
}

tag_RIPITEM *CRipManager::GetRipItemDrvByExtName(const char *extension) {
    std::shared_lock lock(m_lock);
    return ByExtensionLocked(extension, true);
}

tag_RIPITEM *CRipManager::GetRipItemNoDrvByExtName(const char *extension) {
    std::shared_lock lock(m_lock);
    return ByExtensionLocked(extension, false);
}

tag_RIPCOLORTABLE *CRipManager::GetItemColorTable(tag_RIPITEM *item, unsigned key) {
    if (item == nullptr) return nullptr;
    for (tag_RIPCOLORTABLE *table = item->colorTable; table != nullptr; table = table->next)
        if (table->key == key) return table;
    return nullptr;
}

tag_RIPCOLORTABLE *CRipManager::GetItemColorTable(unsigned signature, unsigned key) {
    return GetItemColorTable(GetRipItemBySignature(signature), key);
}
