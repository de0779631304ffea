// A data file looked for before main: the terminal host looks for vga.fnt while it opens,
// inside the screen's constructor, which runs before the statics of the rest of the program.
// A missing file must be said and answered "" then too, not crash on a list of reported names
// that is not made yet.
#include "display/start_order.h"
#include "hosts/files/data_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EarlyLook {
    std::string found = "unset";
    EarlyLook() { found = dos::files::find_data_file("zav-no-such-data-file.fnt"); }
};

// Built when the screen is built, before every static without a priority.
EarlyLook early __attribute__((init_priority(start_order::SCREEN)));

TEST(DataFilesBeforeMain, AMissingFileIsSaidAndAnsweredEmpty) {
    EXPECT_EQ(early.found, "");
    EXPECT_FALSE(dos::files::data_files_ok());
}

}  // namespace
