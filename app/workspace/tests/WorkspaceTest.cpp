// The tests of the print workspace's pages come with them.
#include <gtest/gtest.h>
