// CFloderView: the folder tree of the print screen's browser. The file system from "/" down,
// hidden folders included, each folder's sub-folders read when it is first expanded (and again
// after it was collapsed). Choosing a folder shows its raster files in the thumbnail list; the
// folder the list shows stays drop-highlighted.
#pragma once

#include "platform/ui/docview/TreeView.h"
#include "platform/ui/gdi/ImageList.h"

#include <string>

class CImgPreList;

namespace zira {
class AppSettings;
}

class ZIRA_EXPORT CFloderView : public CTreeView {
    DECLARE_DYNCREATE(CFloderView)
public:
    CFloderView();
    ~CFloderView() override;

    // The list that shows the chosen folder (the top view sets it).
    void SetPreList(CImgPreList *list) { m_list = list; }
    // Whose hot folder the start may be (the top view sets it; null: none).
    void SetSettings(const zira::AppSettings *settings) { m_settings = settings; }
    // The folder at the tree's root, "/" unless set before FillTree (a test roots the tree at a
    // folder it made).
    void SetRootFolder(const std::string &folder) { m_rootFolder = folder; }
    // Fills the tree with the root and its folders, then selects the start folder (BrowseStart.h:
    // the remembered one, else the hot folder, else the home; the list is
    // not loaded meanwhile: it loads that folder itself).
    BOOL FillTree();
    // Selects and drop-highlights the item of a folder path: TRUE when found. The path matches
    // exactly, or ignoring case when that gives a single folder at each level.
    BOOL SelectPath(LPCTSTR path);
    // The child of parent (expanded first) on the way to path, searched on below: null when none.
    HTREEITEM FindPathItem(HTREEITEM parent, const std::string &path);
    // The folder of an item (the root folder for the root).
    std::string ItemPath(HTREEITEM item) const;
    HTREEITEM MarkedItem() const { return m_marked; }
    BOOL IsInitialising() const { return m_initialising; }

    BOOL PreCreateWindow(CREATESTRUCT &cs) override;
    void OnInitialUpdate() override;

    void OnGetDispInfo(NMHDR *header, LRESULT *result);
    void OnItemExpanding(NMHDR *header, LRESULT *result);
    void OnSelChanged(NMHDR *header, LRESULT *result);
    void OnDeleteItem(NMHDR *header, LRESULT *result);
    BOOL OnSetCursor(CWnd *wnd, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    struct FolderItem;
    // An item of the folder (its text and icon asked for when shown, a button when it has
    // subfolders) as the last child of parent; null when the tree refuses it.
    HTREEITEM InsertFolder(HTREEITEM parent, const std::string &path, bool link, bool subfolders);
    void InsertChildren(HTREEITEM parent, const std::string &folder);
    void MakeImages();

    CImageList m_images;
    HTREEITEM m_marked = nullptr;
    BOOL m_initialising = TRUE;
    CImgPreList *m_list = nullptr;
    const zira::AppSettings *m_settings = nullptr;
    std::string m_rootFolder = "/";
};
