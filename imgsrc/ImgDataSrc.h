// The image data source: opens one RIP raster image at a time (a raster file, the spool, or an
// image read by a RIP driver plug-in), recognises its format with the RIP type registry, and hands
// out its lines plane by plane through a one-line cache.
#pragma once

#include "imgsrc/PrtImageInfo.h"
#include "imgsrc/RipItem.h"
#include "imgsrc/RipManager.h"
#include "platform/String.h"
#include "platform/WinTypes.h"

#include <mutex>

class CExBase;

// Open mode bits of OpenImg.
#define IMGSRC_MODE_SOURCE_MASK 0x3u // 1: a raster file; any other value: the spool
#define IMGSRC_MODE_FILE 0x1u
#define IMGSRC_MODE_BOTTOM_UP 0x4u // line 0 handed out is the last stored line

class ZIRA_EXPORT CImgDataSrc {
public:
    CImgDataSrc();
    ~CImgDataSrc();
    // A copy takes the description and the settings (RIP folder, flags); it never shares the
    // original's open image, which stays the original's alone.
    CImgDataSrc(const CImgDataSrc &other);
    CImgDataSrc &operator=(const CImgDataSrc &other);

    // RIP folder = program folder + "\Driver\RIP\". The first call in the process also loads the
    // registry from that folder and prepares the plug-in context.
    void Init(const char *programFolder);
    void Init(const wchar_t *programFolder);

    // Opens an image (mode: IMGSRC_MODE_*). 1 on success, 0 on failure (the source stays closed).
    int OpenImg(const char *path, unsigned mode);
    int OpenImg(const wchar_t *path, unsigned mode);

    tag_PRT_IMAGE_INFO *GetImageInfo() { return &m_info; }
    tag_RIPITEM *GetImageRipItem() { return m_ripItem; }

    // Copies one line: plane >= 0 that output channel's row (bytes per row), plane < 0 all
    // channels one after the other. Lines count from the bottom for a bottom-up image unless raw.
    // 1 on success; 0 for a negative line, no open image, or a stored line that cannot be read
    // outside the last inch of the image.
    int GetLineData(unsigned char *destination, int line, int plane, int raw);
    // Raster data bytes of the open image (0 when none is open).
    INT64 GetDataSize();

    // Closes the image; harmless when nothing is open. May be called from another thread while a
    // spool read waits: the read returns and the image is closed after it.
    void Close();
    // Makes a spool read that waits for data return (from any thread).
    void CancelRecv();

    static CRipManager *GetRipMan();
    // Accepts the system encoder resolution and changes nothing.
    void SetSystemEncDPI(float dpi);

protected:
    tag_PRT_IMAGE_INFO m_info; // first member: the object's address is the description's
    float m_encoderDpi;
    int m_reserved;
    int m_cachedLine; // stored line held in the line buffer, -1 for none
    int m_bottomUp;
    int m_pluginMode;
    CString m_ripFolder;
    CString m_pluginPath;
    tag_RIPCOLORTABLE *m_colorTable; // null: planes in stored order
    tag_RIPITEM *m_ripItem;          // null exactly when no image is open
    HMODULE m_plugin;
    BYTE *m_lineBuffer;
    int m_lineLength; // bytes per row x planes
    CExBase *m_reader;

private:
    void CopyOut(unsigned char *destination, int plane, bool zeros) const;
    // Reads a stored line (all planes, m_lineLength bytes) into the line buffer or a caller's.
    bool ReadStoredLine(int line, BYTE *into);
    // Forgets the open image: the plug-in (closed when asked), the reader and the line buffer.
    void ReleaseImage(bool closePlugin);

    std::mutex m_useLock;    // held while a line is read; Close takes it to wait for the read
    std::mutex m_readerLock; // guards the reader pointer against CancelRecv and Close
};
