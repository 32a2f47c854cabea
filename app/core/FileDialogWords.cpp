#include "app/core/FileDialogWords.h"

#include "app/core/AppStrings.h"
#include "app/res/TextIds.h"

#include "platform/ui/dlgs/FileDialog.h"

#include <string>

namespace zira {

void UseFileDialogWordsOfLanguage() {
    // The layer's own words are the fallbacks of texts the module lacks.
    const plat::ui::FileDialogWords own;
    plat::ui::FileDialogWords words;
    const auto take = [](UINT id, const std::string &fallback) {
        return std::string(LoadAppString(id, fallback.c_str()).GetString());
    };
    words.openCaption = take(IDS_FD_OPEN_CAPTION, own.openCaption);
    words.saveCaption = take(IDS_FD_SAVE_CAPTION, own.saveCaption);
    words.fileName = take(IDS_FD_FILE_NAME, own.fileName);
    words.filesOfType = take(IDS_FD_FILES_OF_TYPE, own.filesOfType);
    words.readOnly = take(IDS_FD_READ_ONLY, own.readOnly);
    words.openButton = take(IDS_FD_OPEN_BUTTON, own.openButton);
    words.saveButton = take(IDS_FD_SAVE_BUTTON, own.saveButton);
    words.cancelButton = take(IDS_FD_CANCEL_BUTTON, own.cancelButton);
    words.pathMissing = take(IDS_FD_PATH_MISSING, own.pathMissing);
    words.fileMissing = take(IDS_FD_FILE_MISSING, own.fileMissing);
    words.replaceFile = take(IDS_FD_REPLACE_FILE, own.replaceFile);
    plat::ui::SetFileDialogWords(words);
}

} // namespace zira
