// Accelerator tables: key combinations that send a command to a window. A table comes from an
// ACCELERATORS resource (found through the resource chain or in one module) or is built from
// ACCEL entries; TranslateAccelerator, called from a window's PreTranslateMessage (a frame does
// it for the table of its resource id), turns a matching key press into WM_COMMAND with
// HIWORD(wParam) = 1 sent to the window.
#pragma once

#include "platform/ui/WinUser.h"

struct HACCEL__;
typedef HACCEL__ *HACCEL;

#define FVIRTKEY 0x01 // key is a virtual-key code, else a character
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

typedef struct tagACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
} ACCEL, *LPACCEL;

// instance null: the resource chain. Null when there is no such table or it is damaged.
HACCEL LoadAccelerators(HINSTANCE instance, LPCTSTR name);
HACCEL CreateAcceleratorTable(LPACCEL entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// Copies up to count entries into entries (all of them counted when entries is null).
int CopyAcceleratorTable(HACCEL table, LPACCEL entries, int count);
// TRUE when msg (WM_KEYDOWN, WM_SYSKEYDOWN, WM_CHAR, WM_SYSCHAR) matched an entry and its command
// was sent to window.
int TranslateAccelerator(HWND window, HACCEL table, LPMSG msg);
