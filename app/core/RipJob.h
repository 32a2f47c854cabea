// A job a RIP hands over directly, as one object from whoever took it (the network receiver, the
// automation service) to the task that prints it: the request and the spool its raster comes
// through.
#pragma once

#include "records/RipCallRequest.h"

#include <cstddef>

namespace zira {

class NetSpool;

struct RipJob {
    tag_RIPCALL_REQUEST request{};
    // The network receiver's spool, in which the job begins right before its print starts; none
    // when the RIP fills the session's spool itself (automation).
    NetSpool *spool = nullptr;
};
// The request first: a pointer to the job is a pointer to its request.
static_assert(offsetof(RipJob, request) == 0);

} // namespace zira
