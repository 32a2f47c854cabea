#include "app/core/RipCallTask.h"

namespace zira {

BOOL StartRipCallTask(CZIRAApp &, const void *) {
    return FALSE;
}

} // namespace zira
