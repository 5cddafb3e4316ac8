#include <gtest/gtest.h>

#include <cstdlib>

// The Wine runner's own check: a test program that stops in the middle of its tests, with exit
// status 0 as a crash under Wine can report, must fail its run: ctest passes this run only when the
// runner says so.
TEST (WineRunner, StopsInTheMiddleOfItsTests)
{
    std::exit (0);
}

TEST (WineRunner, IsNeverReached)
{
    SUCCEED();
}
