// The file dialogs speak the interface's language: their captions, labels, buttons and questions
// are taken from the language module once it is loaded.
#pragma once

#include "platform/WinTypes.h"

namespace zira {

// Hands the language module's file-dialog words to every file dialog opened from now on (the
// layer's own words stand for a text the module lacks).
ZIRA_EXPORT void UseFileDialogWordsOfLanguage();

} // namespace zira
