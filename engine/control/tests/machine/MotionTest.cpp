#include "engine/control/tests/machine/MachineFixture.h"

using namespace machinetest;
