// The tests of the set-up and maintenance pages come with them.
#include <gtest/gtest.h>
