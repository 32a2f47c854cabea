// The workspace's files reach the pumping wait of the application core by this name too.
#pragma once

#include "app/core/PumpingWait.h"
