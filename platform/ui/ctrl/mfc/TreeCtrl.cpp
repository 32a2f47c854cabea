#include "platform/ui/ctrl/mfc/TreeCtrl.h"

#include <cstring>
#include <string>

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

BOOL CTreeCtrl::Create(DWORD style, const RECT &rect, CWnd *parent, UINT id) {
    return CWnd::Create(WC_TREEVIEW, nullptr, style, rect, parent, id);
}

HTREEITEM CTreeCtrl::InsertItem(UINT mask, LPCTSTR text, int image, int selectedImage, UINT state,
                                UINT stateMask, LPARAM data, HTREEITEM parent, HTREEITEM after) {
    TVINSERTSTRUCT insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = mask;
    insert.item.pszText = const_cast<LPSTR>(text);
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    insert.item.state = state;
    insert.item.stateMask = stateMask;
    insert.item.lParam = data;
    return InsertItem(&insert);
}

BOOL CTreeCtrl::SetItem(HTREEITEM item, UINT mask, LPCTSTR text, int image, int selectedImage,
                        UINT state, UINT stateMask, LPARAM data) {
    TVITEM tv{};
    tv.hItem = item;
    tv.mask = mask;
    tv.pszText = const_cast<LPSTR>(text);
    tv.iImage = image;
    tv.iSelectedImage = selectedImage;
    tv.state = state;
    tv.stateMask = stateMask;
    tv.lParam = data;
    return SetItem(&tv);
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const {
    std::string buffer(4096, '\0');
    TVITEM tv{};
    tv.hItem = item;
    tv.mask = TVIF_TEXT;
    tv.pszText = buffer.data();
    tv.cchTextMax = static_cast<int>(buffer.size());
    return GetItem(&tv) ? CString(buffer.c_str()) : CString();
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
    TVITEM tv{};
    tv.hItem = item;
    tv.mask = TVIF_PARAM;
    return GetItem(&tv) ? static_cast<DWORD_PTR>(tv.lParam) : 0;
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int &image, int &selectedImage) const {
    TVITEM tv{};
    tv.hItem = item;
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    if (!GetItem(&tv)) return FALSE;
    image = tv.iImage;
    selectedImage = tv.iSelectedImage;
    return TRUE;
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const {
    TVITEM tv{};
    tv.hItem = item;
    tv.mask = TVIF_CHILDREN;
    return GetItem(&tv) && tv.cChildren != 0;
}

HTREEITEM CTreeCtrl::HitTest(CPoint point, UINT *flags) const {
    TVHITTESTINFO info{};
    info.pt = point;
    HTREEITEM item = HitTest(&info);
    if (flags) *flags = info.flags;
    return item;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const {
    if (!rect) return FALSE;
    std::memcpy(rect, &item, sizeof item); // the item travels in the rectangle's first bytes
    return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, static_cast<WPARAM>(textOnly),
                                         reinterpret_cast<LPARAM>(rect)));
}

CImageList *CTreeCtrl::SetImageList(CImageList *list, int type) {
    CImageList *&slot = type == TVSIL_STATE ? m_images[1] : m_images[0];
    CImageList *old = slot;
    slot = list;
    SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(type),
                reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr));
    return old;
}
