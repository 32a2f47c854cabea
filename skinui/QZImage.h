// CQZImage: the one owner of a bitmap or an icon, with transparent, tiled and scaled drawing.
#pragma once

#include "platform/ui/gdi/DC.h"
#include "platform/ui/gdi/WinGdi.h"

class ZIRA_EXPORT CQZImage {
public:
    CQZImage();
    virtual ~CQZImage();
    CQZImage(const CQZImage &) = delete;
    CQZImage &operator=(const CQZImage &) = delete;

    int IsNull() const;
    int GetWidth() const;
    int GetHeight() const;
    // type 0: bitmap, 1: icon. Non-zero when loaded.
    int LoadFromResource(UINT id, UINT type);
    int Load(const char *path, UINT type);
    int Attach(HBITMAP bitmap);
    void Deatch();
    int TransparentBlt(HDC dc, int x, int y, int width, int height, COLORREF key);
    void DrawRangeImage(CDC *dc, RECT *rect);
    int StretchBlt(CDC *dc, RECT *rect);

    HANDLE GetHandle() const { return m_handle; }
    UINT GetImageType() const { return m_type; }

private:
    void Free();

    HANDLE m_handle = nullptr;
    UINT m_type = 0;
};
