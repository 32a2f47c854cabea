/*
 * Shows the file system as a tree of folders below m_rootFolder, filled lazily: each item owns a
 * heap FolderItem holding its path and link flag, its text and icon are supplied on demand through
 * TVN_GETDISPINFO, and its children are read from disk only when it expands with none. Collapsing
 * drops the children, so the next expansion rereads the disk. FillTree rebuilds the tree, then
 * SelectPath and FindPathItem walk down level by level to the start folder, while m_initialising
 * keeps selection changes from loading the list. After that, a selection change asks the list to
 * load the folder and drop-highlights the item only when the load succeeds.
 */
#include "app/workspace/FloderView.h"

#include "app/workspace/BrowseStart.h"
#include "app/workspace/ImgPreList.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/gdi/GdiObject.h"
#include "platform/ui/res/ImageResources.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Images of the tree: a closed folder, an open one, a folder reached through a symbolic link.
enum { kClosedImage, kOpenImage, kLinkImage };
// Magenta fills each picture's background and is passed to the image list as the mask colour, so
// those pixels draw transparent; the folder drawing itself must not use this colour.
constexpr COLORREF kMaskColour = RGB(255, 0, 255);

// Drops surrounding whitespace and trailing slashes but keeps a lone "/": " /home/a// " becomes
// "/home/a" and "///" becomes "/".
std::string Trimmed(const std::string &path) {
    std::string p = path;
    const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!p.empty() && space(static_cast<unsigned char>(p.back())))
        p.pop_back();
    p.erase(p.begin(), std::find_if_not(p.begin(), p.end(), space));
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

bool EqualNoCase(const std::string &a, const std::string &b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Whether the searched path is the folder or lies below it ("RIP" is not on the way to "RIPX").
bool OnTheWay(const std::string &folder, const std::string &searched, bool noCase) {
    // With folder "/home/RIP", the path "/home/RIP/jobs" is on the way because the next character
    // is '/', while "/home/RIPX" is not; the root "/" is on the way to every absolute path.
    if (searched.size() < folder.size()) return false;
    const std::string head = searched.substr(0, folder.size());
    if (noCase ? !EqualNoCase(head, folder) : head != folder) return false;
    return searched.size() == folder.size() || folder == "/" || searched[folder.size()] == '/';
}

// Stops at the first directory entry. Any iteration error counts as having no subfolders, which
// leaves the item without an expand button.
bool HasSubFolder(const fs::path &folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (it->is_directory(kind)) return true;
    }
    return false;
}

// A 16 x 16 folder picture drawn into the list.
void AddFolderPicture(CImageList &images, int kind) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap picture;
    picture.CreateBitmap(16, 16, 1, 32, nullptr);
    CBitmap *old = dc.SelectObject(&picture);
    dc.FillSolidRect(0, 0, 16, 16, kMaskColour);
    const COLORREF edge = RGB(0xB0, 0x80, 0x10), body = RGB(0xF8, 0xD0, 0x60);
    dc.FillSolidRect(1, 3, 6, 2, edge);
    dc.FillSolidRect(1, 4, 14, 10, edge);
    if (kind == kOpenImage) {
        dc.FillSolidRect(2, 5, 12, 3, RGB(0xFF, 0xFF, 0xFF));
        dc.FillSolidRect(3, 8, 12, 5, body);
    } else {
        dc.FillSolidRect(2, 5, 12, 8, body);
    }
    if (kind == kLinkImage) {
        // The link's arrow in the lower left corner.
        dc.FillSolidRect(1, 10, 6, 6, RGB(0xFF, 0xFF, 0xFF));
        dc.FillSolidRect(2, 14, 4, 1, RGB(0, 0, 0x80));
        dc.FillSolidRect(5, 11, 1, 4, RGB(0, 0, 0x80));
        dc.FillSolidRect(2, 11, 1, 1, RGB(0, 0, 0x80));
        dc.FillSolidRect(3, 12, 1, 1, RGB(0, 0, 0x80));
        dc.FillSolidRect(4, 13, 1, 1, RGB(0, 0, 0x80));
    }
    dc.SelectObject(old);
    images.Add(&picture, kMaskColour);
}

} // namespace

// What an item owns: its folder's path (the root's is the root folder), and whether it is a link.
struct CFloderView::FolderItem {
    std::string path;
    bool link = false;
};

IMPLEMENT_DYNCREATE(CFloderView, CTreeView)

BEGIN_MESSAGE_MAP(CFloderView, CTreeView)
ON_NOTIFY_REFLECT(TVN_GETDISPINFO, OnGetDispInfo)
ON_NOTIFY_REFLECT(TVN_ITEMEXPANDING, OnItemExpanding)
ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
ON_NOTIFY_REFLECT(TVN_DELETEITEM, OnDeleteItem)
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CFloderView::CFloderView() = default;
CFloderView::~CFloderView() = default;

BOOL CFloderView::PreCreateWindow(CREATESTRUCT &cs) {
    cs.style |= WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT;
    return CTreeView::PreCreateWindow(cs);
}

void CFloderView::OnInitialUpdate() {
    FillTree();
}

BOOL CFloderView::OnSetCursor(CWnd *, UINT, UINT) {
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

void CFloderView::MakeImages() {
    // Builds the list only once. Images are appended in enum order, so their indexes equal
    // kClosedImage, kOpenImage and kLinkImage, the values OnGetDispInfo hands out.
    if (m_images.m_hImageList) return;
    if (!m_images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 3, 0)) return;
    for (int kind : {kClosedImage, kOpenImage, kLinkImage})
        AddFolderPicture(m_images, kind);
}

BOOL CFloderView::FillTree() {
    CTreeCtrl &tree = GetTreeCtrl();
    MakeImages();
    tree.SetImageList(&m_images, TVSIL_NORMAL);
    // Set before DeleteAllItems and the selection steps, so every selection change they cause only
    // records m_marked and loads nothing into the list.
    m_initialising = TRUE;
    tree.DeleteAllItems();
    // DeleteAllItems frees each FolderItem through OnDeleteItem; the old marked handle is gone
    // with them.
    m_marked = nullptr;
    // The root always gets a button, so expanding it reads its folders even though none are known
    // yet.
    HTREEITEM root = InsertFolder(TVI_ROOT, m_rootFolder, false, true);
    if (root == nullptr) {
        m_initialising = FALSE;
        return FALSE;
    }
    tree.SelectItem(root);
    tree.Expand(root, TVE_EXPAND);
    // Each level on the way to the start folder is expanded, so only those folders are read from
    // disk.
    SelectPath(zira::BrowseStartFolder(m_settings).c_str());
    m_initialising = FALSE;
    // The tree shows its top, scrolled only as far as the remembered folder needs to be in view.
    tree.SelectSetFirstVisible(root);
    if (m_marked) tree.EnsureVisible(m_marked);
    return TRUE;
}

std::string CFloderView::ItemPath(HTREEITEM item) const {
    if (item == nullptr) return std::string();
    // lParam holds the FolderItem set by InsertFolder; an item without one yields an empty path.
    const auto *data = reinterpret_cast<const FolderItem *>(GetTreeCtrl().GetItemData(item));
    return data ? data->path : std::string();
}

HTREEITEM CFloderView::InsertFolder(HTREEITEM parent, const std::string &path, bool link,
                                    bool subfolders) {
    TVINSERTSTRUCT insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_PARAM;
    insert.item.pszText = LPSTR_TEXTCALLBACK;
    // Text and images are callbacks answered from the FolderItem, so the item stores only the
    // pointer; cChildren 1 shows a button before any child exists.
    insert.item.iImage = insert.item.iSelectedImage = I_IMAGECALLBACK;
    insert.item.cChildren = subfolders ? 1 : 0;
    // Only the tree holds this pointer, and OnDeleteItem frees it; it is deleted here when the
    // insert fails, because that item will never be deleted.
    auto *data = new FolderItem{path, link};
    insert.item.lParam = reinterpret_cast<LPARAM>(data);
    HTREEITEM item = GetTreeCtrl().InsertItem(&insert);
    if (item == nullptr) delete data;
    return item;
}

void CFloderView::InsertChildren(HTREEITEM parent, const std::string &folder) {
    std::vector<std::pair<std::string, bool>> folders;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        // is_directory follows symbolic links, so a link to a folder is listed, while is_symlink
        // looks at the entry itself and flags it as a link.
        if (!it->is_directory(kind)) continue;
        folders.emplace_back(it->path().filename().string(), it->is_symlink(kind));
    }
    // Sorted by byte comparison of the names, so upper-case names come before lower-case ones.
    std::sort(folders.begin(), folders.end());
    for (const auto &[name, link] : folders) {
        // Avoids a double slash under the root: "/" with "tmp" gives "/tmp", and "/home" with "a"
        // gives "/home/a".
        const std::string path = (folder == "/" ? "/" : folder + "/") + name;
        // HasSubFolder reads each child folder once more, so only folders that hold subfolders get
        // a button.
        InsertFolder(parent, path, link, HasSubFolder(path));
    }
}

void CFloderView::OnGetDispInfo(NMHDR *header, LRESULT *result) {
    auto *info = reinterpret_cast<NMTVDISPINFO *>(header);
    const auto *data = reinterpret_cast<const FolderItem *>(info->item.lParam);
    *result = 0;
    if (data == nullptr) return;
    // Copies at most cchTextMax - 1 bytes and always terminates, so a name longer than the buffer
    // is cut.
    if ((info->item.mask & TVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 0) {
        const std::string name =
            data->path == "/" ? std::string("/") : fs::path(data->path).filename().string();
        const size_t n = std::min(name.size(), static_cast<size_t>(info->item.cchTextMax - 1));
        std::copy_n(name.data(), n, info->item.pszText);
        info->item.pszText[n] = '\0';
    }
    if (info->item.mask & TVIF_IMAGE) info->item.iImage = data->link ? kLinkImage : kClosedImage;
    if (info->item.mask & TVIF_SELECTEDIMAGE) info->item.iSelectedImage = kOpenImage;
}

void CFloderView::OnItemExpanding(NMHDR *header, LRESULT *result) {
    auto *nm = reinterpret_cast<NMTREEVIEW *>(header);
    *result = 0;
    CTreeCtrl &tree = GetTreeCtrl();
    HTREEITEM item = nm->itemNew.hItem;
    // A plain collapse is redone with TVE_COLLAPSERESET, which also removes the children, and the
    // original is cancelled by result 1; a collapse that already carries the reset flag passes
    // through.
    if ((nm->action & TVE_COLLAPSE) && !(nm->action & TVE_COLLAPSERESET)) {
        // Collapsed with its children dropped: they are read again at the next expansion.
        tree.Expand(item, TVE_COLLAPSE | TVE_COLLAPSERESET);
        *result = 1;
        return;
    }
    // Children are read only when the item has none, so an expansion after a reset rereads the
    // disk while a repeated expansion reads nothing.
    if ((nm->action & TVE_EXPAND) && tree.GetChildItem(item) == nullptr) {
        const std::string folder = ItemPath(item);
        if (!folder.empty()) InsertChildren(item, folder);
    }
}

void CFloderView::OnSelChanged(NMHDR *header, LRESULT *result) {
    auto *nm = reinterpret_cast<NMTREEVIEW *>(header);
    *result = 0;
    HTREEITEM item = nm->itemNew.hItem;
    // Follows every selection, including those made while filling, so FillTree can scroll to the
    // start folder.
    m_marked = item;
    if (m_initialising || m_list == nullptr || item == nullptr) return;
    // The highlight follows only a folder the list accepted.
    if (m_list->LoadFolder(ItemPath(item).c_str())) GetTreeCtrl().SelectDropTarget(item);
}

void CFloderView::OnDeleteItem(NMHDR *header, LRESULT *result) {
    auto *nm = reinterpret_cast<NMTREEVIEW *>(header);
    // Frees the FolderItem that InsertFolder allocated; clearing m_marked keeps it from naming a
    // deleted item.
    delete reinterpret_cast<FolderItem *>(nm->itemOld.lParam);
    if (nm->itemOld.hItem == m_marked) m_marked = nullptr;
    *result = 0;
}

// Searches one level at a time: from "/" toward "/home/a/jobs" it matches "/home", then "/home/a",
// then "/home/a/jobs", whose length ends the walk.
HTREEITEM CFloderView::FindPathItem(HTREEITEM parent, const std::string &searched) {
    const std::string path = Trimmed(searched);
    CTreeCtrl &tree = GetTreeCtrl();
    tree.Expand(parent, TVE_EXPAND);
    HTREEITEM exact = nullptr, folded = nullptr;
    int foldedCount = 0;
    for (HTREEITEM child = tree.GetChildItem(parent); child != nullptr;
         child = tree.GetNextSiblingItem(child)) {
        const std::string folder = Trimmed(ItemPath(child));
        if (folder.empty()) continue;
        // A case-exact match wins at once; case-folded matches are only counted, since several may
        // fit.
        if (OnTheWay(folder, path, false)) {
            exact = child;
            break;
        }
        if (OnTheWay(folder, path, true)) {
            folded = child;
            ++foldedCount;
        }
    }
    // A case-sensitive file system may hold "Jobs" and "jobs": a case-only match must be alone.
    HTREEITEM match = exact ? exact : foldedCount == 1 ? folded : nullptr;
    if (match == nullptr) return nullptr;
    // OnTheWay needs the searched path to be at least as long as the folder, so this holds only
    // when the match is the searched folder itself.
    if (Trimmed(ItemPath(match)).size() >= path.size()) return match;
    // Each level lengthens the matched prefix, so the recursion ends within the depth of the path.
    return FindPathItem(match, path);
}

BOOL CFloderView::SelectPath(LPCTSTR path) {
    const std::string searched = Trimmed(path ? path : "");
    CTreeCtrl &tree = GetTreeCtrl();
    HTREEITEM root = tree.GetRootItem();
    if (root == nullptr || searched.empty()) return FALSE;
    // The root's own path is compared directly, because FindPathItem looks only at children.
    HTREEITEM found = searched == Trimmed(m_rootFolder) ? root : FindPathItem(root, searched);
    // A miss clears m_marked, so FillTree skips EnsureVisible when the start folder is not in the
    // tree.
    m_marked = found;
    if (found == nullptr) return FALSE;
    tree.SelectItem(found);
    // While the tree is filled the list loads the folder itself; later the highlight follows
    // only a folder the list accepted (the selection's change sees to that).
    if (m_initialising) tree.SelectDropTarget(found);
    m_marked = found;
    return TRUE;
}
