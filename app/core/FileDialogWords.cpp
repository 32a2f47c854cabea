/*
 * Hands the platform layer the id of the first file-dialog word; the static_assert keeps the last
 * one ten ids after it.
 */
#include "app/core/FileDialogWords.h"

#include "app/res/TextIds.h"

#include "platform/ui/dlgs/FileDialog.h"

namespace zira {

static_assert(IDS_FD_REPLACE_FILE == IDS_FD_OPEN_CAPTION + 10,
              "the file dialogs' words are numbered one after the other, in their order");

void UseFileDialogWordsOfLanguage() {
    plat::ui::SetFileDialogWords(plat::ui::LoadFileDialogWords(IDS_FD_OPEN_CAPTION));
}

} // namespace zira
