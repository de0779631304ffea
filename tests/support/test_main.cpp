// Every test program runs on the headless host, from the folder that holds the data files.
#include "hosts/headless/headless.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    dos::headless::install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
