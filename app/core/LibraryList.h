// The list box of a library dialog (media, layouts): it shows the names of the library's records
// in their order, and its selection counts only while it names a record. Library is one of the
// application's record libraries (GetRecordCount, GetRecordPtr with a name).
#pragma once

#include "platform/ui/ctrl/mfc/ComboBox.h"

namespace zira {

// Fills the list with the library's names and selects select, moved onto the last name when it
// is beyond it (-1, or an empty library: nothing selected). Returns what is selected.
template <class Library> int FillLibraryList(CListBox &list, const Library &library, int select) {
    list.ResetContent();
    for (int i = 0; i < library.GetRecordCount(); ++i)
        list.AddString(library.GetRecordPtr(i)->name);
    if (select >= library.GetRecordCount()) select = library.GetRecordCount() - 1;
    list.SetCurSel(select);
    return select;
}

// The index of the selected record, or -1 when nothing is selected, the list has no window yet or
// its selection names no record of the library.
template <class Library> int LibrarySelection(const CListBox &list, const Library &library) {
    const int index = list.GetSafeHwnd() ? list.GetCurSel() : -1;
    return index < library.GetRecordCount() ? index : -1;
}

} // namespace zira
