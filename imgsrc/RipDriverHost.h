// The image source's side of RIP driver plug-ins: the process-wide context handed to plug-ins,
// the one entry-point table (one image per process is open through a plug-in at a time) and the
// plug-in's current reader behind the context's callbacks.
#pragma once

#include "imgsrc/PrtImageInfo.h"
#include "imgsrc/RipDriver.h"
#include "platform/WinTypes.h"

namespace qelt {

// Sets the context's version and callbacks (once per process, by the first Init).
void PrepareRipDriverContext();

// True when a plug-in file name from a ".rdv" names a file in the RIP folder itself: not empty,
// no folder separator, no drive and not "." or "..".
bool IsPlainPluginName(const char *name);

// Loads the plug-in and lets it open the image. On success the plug-in filled the description,
// owns the entry-point table and *module is its handle. False (the plug-in is unloaded and the
// table released) when the module cannot be loaded or lacks an entry point, the path does not fit
// the context, the plug-in refuses the image, or another image is open through a plug-in now.
bool OpenThroughPlugin(const char *pluginPath, const char *imagePath, unsigned mode,
                       tag_PRT_IMAGE_INFO *info, HMODULE *module);

// The plug-in's IGD_GetLineData; 0 when no plug-in is open.
int PluginGetLineData(unsigned char *destination, int line, int plane);

// IGD_Close, closes a reader the plug-in left open, releases the table and unloads the module.
void ClosePlugin(tag_PRT_IMAGE_INFO *info, HMODULE module);

// Sets the cancel flag of the plug-in's current reader, so that a spool read waiting returns.
void CancelPluginReader();

} // namespace qelt
