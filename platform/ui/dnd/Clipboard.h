// The clipboard of the application: OpenClipboard / EmptyClipboard / SetClipboardData /
// GetClipboardData / CloseClipboard with global memory blocks as the data carrier (CF_TEXT,
// CF_HDROP and registered formats). One opener at a time across the process; data set on the
// clipboard belongs to it until it is emptied or replaced, and stays after it is closed.
#pragma once

#include "platform/WinTypes.h"
#include "platform/GlobalMemory.h"

struct HWND__;
typedef HWND__ *HWND;

#ifndef ERROR_CLIPBOARD_NOT_OPEN
#define ERROR_CLIPBOARD_NOT_OPEN 1418L
#endif

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_UNICODETEXT 13
#define CF_HDROP 15

// Opens the clipboard for owner (null: the calling thread). FALSE (ERROR_ACCESS_DENIED) while
// another opener holds it; opening it again on the holding thread succeeds.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Frees all data and makes the opener the owner. FALSE when the caller has not opened it.
BOOL EmptyClipboard();
// Puts data of a format on the clipboard (replacing data of that format) and takes ownership of
// the block; null when the caller has not opened it or the block is not a global block.
HANDLE SetClipboardData(UINT format, HANDLE memory);
// The block of a format, still owned by the clipboard; null when absent or not opened.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
// The next format after format (0: the first); 0 at the end.
UINT EnumClipboardFormats(UINT format);
// A format number for a name (the same name, any case, gives the same number); 0 for no name.
UINT RegisterClipboardFormat(LPCTSTR formatName);
HWND GetClipboardOwner();
