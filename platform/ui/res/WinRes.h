// Resources by id: the resource functions of the original platform over the resource chain of
// the process (platform/ui/res/ResourceChain.h). A module handle names a registered resource
// module; the null handle is the program itself. Names are MAKEINTRESOURCE(id), "#id" or a name
// (compared without case); types are the RT_ numbers.
#pragma once

#include "platform/WinTypes.h"

struct HRSRC__;
typedef HRSRC__ *HRSRC;
typedef HANDLE HGLOBAL;

#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(i) ((LPTSTR)((ULONG_PTR)((WORD)(i))))
#endif
#ifndef IS_INTRESOURCE
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)
#endif

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_VERSION MAKEINTRESOURCE(16)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_TOOLBAR MAKEINTRESOURCE(241)

#ifndef ERROR_INVALID_DATA
#define ERROR_INVALID_DATA 13L
#endif
#ifndef ERROR_RESOURCE_DATA_NOT_FOUND
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#endif

// NULL with ERROR_RESOURCE_TYPE_NOT_FOUND or ERROR_RESOURCE_NAME_NOT_FOUND when the module has no
// such resource (ERROR_RESOURCE_DATA_NOT_FOUND when the module has no resources at all).
HRSRC FindResource(HMODULE module, LPCTSTR name, LPCTSTR type);
// The resource's data stays valid while its module is registered.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL data);

// Copies string `id` of the module into buffer (bufferMax bytes with the NUL), cut at a UTF-8
// character boundary. Returns the bytes copied, 0 when the string does not exist.
int LoadString(HINSTANCE instance, UINT id, LPTSTR buffer, int bufferMax);

// The module searched first for resources by id (the program itself until one is set). Setting a
// module that is not registered yet registers it (see plat::res::RegisterModule).
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);
// The module that holds a resource: the resource handle first, then every other registered
// module in the order they were registered. When none has it, the resource handle.
HINSTANCE AfxFindResourceHandle(LPCTSTR name, LPCTSTR type);
