#include "imgsrc/ImgDataSrc.h"

#include "imgsrc/ExFile.h"
#include "imgsrc/ExSpool.h"
#include "imgsrc/ImageHeader.h"
#include "imgsrc/RipDriverHost.h"

#include <cstring>
#include <new>
#include <string>

namespace {

// The one registry of the process, from the loading of the library to its unloading.
CRipManager &Registry() {
    static CRipManager registry;
    return registry;
}

std::once_flag g_firstInit;

constexpr int kLineReadAttempts = 6;
constexpr unsigned kTableFreePlanes = RIP_COLOR_TABLE_ENTRIES; // above: planes in stored order

// The extension of a path: the text after the last dot of its file name; empty when the file name
// has no dot (a dot in a folder name does not count).
std::string ExtensionOf(const char *path) {
    const char *name = path;
    for (const char *p = path; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    const char *dot = std::strrchr(name, '.');
    return dot != nullptr ? std::string(dot + 1) : std::string();
}

// Reads exactly length bytes unless the reader stops; the bytes delivered.
int ReadFully(CExBase *reader, char *destination, int length) {
    int got = 0;
    while (got < length) {
        const int n = reader->Read(destination + got, length - got);
        if (n <= 0) break;
        got += n;
    }
    return got;
}

// The RIP type of an image whose first word is given (exact signature first, then the ranges of
// the signature-less layouts, then the word itself with the registry's default).
tag_RIPITEM *FindRipType(CRipManager &registry, UINT32 word) {
    if (registry.IsExistSignautre(word)) return registry.GetRipItemBySignature(word);
    UINT32 mapped = 0;
    if (word == 0 || word == 0xFAFA)
        mapped = PRT_TYPE_NOSIG_1024;
    else if (word >= 101 && word <= 1440)
        mapped = PRT_TYPE_NOSIG_280;
    else if (word >= 1441 && word <= 149999)
        mapped = PRT_TYPE_NOSIG_152;
    tag_RIPITEM *item = mapped != 0 ? registry.GetRipItemBySignature(mapped) : nullptr;
    return item != nullptr ? item : registry.GetRipItemBySignature(word);
}

} // namespace

CImgDataSrc::CImgDataSrc()
    : m_info{}, m_encoderDpi(720.0f), m_reserved(0), m_cachedLine(-1), m_bottomUp(0),
      m_pluginMode(0), m_colorTable(nullptr), m_ripItem(nullptr), m_plugin(nullptr),
      m_lineBuffer(nullptr), m_lineLength(0), m_reader(nullptr) {}

CImgDataSrc::~CImgDataSrc() {
    Close();
}

CImgDataSrc::CImgDataSrc(const CImgDataSrc &other) : CImgDataSrc() {
    *this = other;
}

CImgDataSrc &CImgDataSrc::operator=(const CImgDataSrc &other) {
    if (this == &other) return *this;
    Close();
    m_info = other.m_info;
    m_encoderDpi = other.m_encoderDpi;
    m_reserved = other.m_reserved;
    m_bottomUp = other.m_bottomUp;
    m_ripFolder = other.m_ripFolder;
    return *this;
}

void CImgDataSrc::Init(const char *programFolder) {
    m_ripFolder = CString(programFolder != nullptr ? programFolder : "") + "\\Driver\\RIP\\";
    const CString folder = m_ripFolder;
    std::call_once(g_firstInit, [&folder] {
        Registry().EnumAllRiptype(folder);
        qelt::PrepareRipDriverContext();
    });
}

void CImgDataSrc::Init(const wchar_t *programFolder) {
    const std::string folder = plat::ToUtf8(programFolder != nullptr ? programFolder : L"");
    Init(folder.c_str());
}

CRipManager *CImgDataSrc::GetRipMan() {
    return &Registry();
}

void CImgDataSrc::SetSystemEncDPI(float /*dpi*/) {}

int CImgDataSrc::OpenImg(const wchar_t *path, unsigned mode) {
    if (path == nullptr) return 0;
    const std::string narrow = plat::ToUtf8(path);
    return OpenImg(narrow.c_str(), mode);
}

void CImgDataSrc::ReleaseImage(bool closePlugin) {
    if (closePlugin) qelt::ClosePlugin(&m_info, m_plugin);
    m_plugin = nullptr;
    m_pluginMode = 0;
    m_pluginPath.Empty();
    CExBase *reader;
    {
        std::lock_guard lock(m_readerLock);
        reader = m_reader;
        m_reader = nullptr;
    }
    qelt::CloseAndDelete(reader);
    delete[] m_lineBuffer;
    m_lineBuffer = nullptr;
    m_lineLength = 0;
    m_colorTable = nullptr;
    m_ripItem = nullptr;
    m_cachedLine = -1;
}

int CImgDataSrc::OpenImg(const char *path, unsigned mode) {
    if (path == nullptr) return 0;
    std::lock_guard use(m_useLock);
    const std::string extension = ExtensionOf(path);
    const unsigned source = mode & IMGSRC_MODE_SOURCE_MASK;
    if (m_lineBuffer != nullptr || m_reader != nullptr || m_ripItem != nullptr) return 0;
    // The spool only moves forward: it cannot be read from its last line up.
    if (source != IMGSRC_MODE_FILE && (mode & IMGSRC_MODE_BOTTOM_UP)) return 0;
    m_bottomUp = (mode & IMGSRC_MODE_BOTTOM_UP) ? 1 : 0;
    m_cachedLine = -1;
    CRipManager &registry = Registry();

    // A RIP type with a plug-in for this extension reads the image itself when it accepts it.
    tag_RIPITEM *item = registry.GetRipItemDrvByExtName(extension.c_str());
    if (item != nullptr && qelt::IsPlainPluginName(item->drvName)) {
        m_pluginPath = m_ripFolder + item->drvName;
        if (qelt::OpenThroughPlugin(m_pluginPath, path, mode, &m_info, &m_plugin)) {
            m_pluginMode = 1;
            m_ripItem = item;
        } else {
            m_pluginPath.Empty();
        }
    }

    if (!m_pluginMode) {
        CExBase *reader;
        if (source == IMGSRC_MODE_FILE) {
            if (registry.GetRipItemNoDrvByExtName(extension.c_str()) == nullptr) return 0;
            reader = new CExFile;
        } else {
            reader = new CExSpool;
        }
        {
            std::lock_guard lock(m_readerLock);
            m_reader = reader;
        }
        if (!reader->Open(path, m_bottomUp ? 0 : 1)) {
            ReleaseImage(false);
            return 0;
        }
        BYTE header[qelt::kMaxHeaderSize];
        if (ReadFully(reader, reinterpret_cast<char *>(header), 4) < 4) {
            ReleaseImage(false);
            return 0;
        }
        UINT32 word;
        std::memcpy(&word, header, 4);
        item = FindRipType(registry, word);
        if (item == nullptr || item->headerSize < 4 || item->headerSize > qelt::kMaxHeaderSize) {
            ReleaseImage(false);
            return 0;
        }
        const int rest = static_cast<int>(item->headerSize) - 4;
        if (ReadFully(reader, reinterpret_cast<char *>(header) + 4, rest) < rest ||
            !qelt::FillImageInfo(header, item->headerSize, m_info)) {
            ReleaseImage(false);
            return 0;
        }
        m_ripItem = item;
    }

    const bool pluginLoaded = m_pluginMode != 0;
    if (!qelt::IsUsableImageInfo(m_info)) {
        ReleaseImage(pluginLoaded);
        return 0;
    }
    // A colour table maps at most 15 channels: more planes are always used in stored order.
    const unsigned planes = static_cast<unsigned>(m_info.planes);
    m_colorTable =
        planes <= kTableFreePlanes ? registry.GetItemColorTable(m_ripItem, planes) : nullptr;
    if (m_colorTable == nullptr && m_info.imageType != PRT_FILE_SIGNATURE &&
        planes <= kTableFreePlanes) {
        ReleaseImage(pluginLoaded);
        return 0;
    }
    if (m_colorTable != nullptr) {
        // Every output channel must name a stored plane of this image.
        for (unsigned i = 0; i < planes; ++i) {
            if (m_colorTable->planeOf[i] >= planes) {
                ReleaseImage(pluginLoaded);
                return 0;
            }
        }
    }
    m_lineLength = m_info.bytesPerLine * m_info.planes;
    m_lineBuffer = new (std::nothrow) BYTE[static_cast<size_t>(m_lineLength) + 4096];
    if (m_lineBuffer == nullptr) {
        ReleaseImage(pluginLoaded);
        return 0;
    }
    return 1;
}

bool CImgDataSrc::ReadStoredLine(int line, BYTE *into) {
    const INT64 target = INT64{m_ripItem->headerSize} + INT64{m_lineLength} * line;
    for (int attempt = 0; attempt < kLineReadAttempts; ++attempt) {
        // A reader that cannot reach the line (the spool only moves forward) has not read it.
        if (m_reader->Seek(target, 0) != target) continue;
        const int got = ReadFully(m_reader, reinterpret_cast<char *>(into), m_lineLength);
        if (got > 0) {
            // A line cut short reads white in the part that is missing, never stale data.
            std::memset(into + got, 0, static_cast<size_t>(m_lineLength - got));
            return true;
        }
    }
    return false;
}

void CImgDataSrc::CopyOut(unsigned char *destination, int plane, bool zeros) const {
    const size_t n = static_cast<size_t>(m_info.bytesPerLine);
    const int planes = m_info.planes;
    auto stored = [this](int channel) {
        return m_colorTable != nullptr ? static_cast<int>(m_colorTable->planeOf[channel]) : channel;
    };
    if (plane < 0) {
        for (int i = 0; i < planes; ++i) {
            if (zeros)
                std::memset(destination + i * n, 0, n);
            else
                std::memcpy(destination + i * n, m_lineBuffer + stored(i) * n, n);
        }
    } else if (plane < planes && !zeros) {
        std::memcpy(destination, m_lineBuffer + stored(plane) * n, n);
    } else {
        std::memset(destination, 0, n);
    }
}

int CImgDataSrc::GetLineData(unsigned char *destination, int line, int plane, int raw) {
    std::lock_guard use(m_useLock);
    if (!raw && m_bottomUp) line = m_info.lines - 1 - line;
    if (line < 0 || m_ripItem == nullptr || destination == nullptr) return 0;
    if (m_pluginMode) return qelt::PluginGetLineData(destination, line, plane);
    if (m_reader == nullptr || m_lineBuffer == nullptr) return 0;
    if (line != m_cachedLine) {
        // A whole line in stored order goes straight into the destination: no second copy out
        // of the line buffer, which keeps the line it holds.
        const bool direct = plane < 0 && m_colorTable == nullptr && line < m_info.lines;
        if (line >= m_info.lines) {
            std::memset(m_lineBuffer, 0, static_cast<size_t>(m_lineLength));
            m_cachedLine = -1;
        } else if (ReadStoredLine(line, direct ? destination : m_lineBuffer)) {
            if (direct) return 1;
            m_cachedLine = line;
        } else {
            if (!direct) m_cachedLine = -1;
            // The last inch of an image may be missing (a RIP that stopped early): blank lines.
            if (m_info.lines - line < m_info.yDpi) {
                CopyOut(destination, plane, true);
                return 1;
            }
            return 0;
        }
    }
    CopyOut(destination, plane, false);
    return 1;
}

INT64 CImgDataSrc::GetDataSize() {
    std::lock_guard lock(m_readerLock);
    if (m_ripItem == nullptr) return 0;
    if (m_pluginMode) return INT64{m_info.planes} * m_info.bytesPerLine * m_info.lines;
    if (m_reader == nullptr) return 0;
    // A stream shorter than its header holds no data.
    const INT64 size = m_reader->GetSize(), header = m_ripItem->headerSize;
    return size > header ? size - header : 0;
}

void CImgDataSrc::Close() {
    {
        // Let a spool read that waits on another thread return first.
        std::lock_guard lock(m_readerLock);
        if (m_reader != nullptr) {
            m_reader->m_cancel = 1;
            if (auto *spool = dynamic_cast<CExSpool *>(m_reader)) spool->Close(0);
        }
    }
    if (m_pluginMode) qelt::CancelPluginReader();
    std::lock_guard use(m_useLock);
    ReleaseImage(m_pluginMode != 0);
}

void CImgDataSrc::CancelRecv() {
    {
        std::lock_guard lock(m_readerLock);
        if (m_reader != nullptr) m_reader->m_cancel = 1;
    }
    if (m_pluginMode) qelt::CancelPluginReader();
}
