// The demo's data files: zavdemo looks for them before its screen is built (so that what is
// said shows before the terminal is taken), and the screen then reads "vga.fnt" from the
// current folder itself. A copy there that was passed over (cut short) must not be what the
// demo draws with: the font found is read again once the screen has been built.
#include "demo/demo.h"
#include "display/vga.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

TEST(DemoFilesDeath, TheFontFoundStaysWhenTheScreenReadsABrokenOneHere) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::string good_path = std::string(cwd) + "/vga.fnt";   // the tests run beside the data files
    std::ifstream in(good_path, std::ios::binary);
    const std::vector<char> good(std::istreambuf_iterator<char>(in), {});
    ASSERT_EQ(good.size(), sizeof charmap);
    EXPECT_EXIT(
        {
            char tmpl[] = "/tmp/zav-demo-XXXXXX";
            if (!mkdtemp(tmpl) || chdir(tmpl) != 0) std::_Exit(10);
            FILE* f = std::fopen("vga.fnt", "wb");
            for (int i = 0; f && i < 100; i++) std::fputc(0x55, f);
            if (!f || std::fclose(f) != 0) std::_Exit(11);
            load_demo_files();       // before the screen: finds the good copy beside the program
            loadfont("vga.fnt");     // the screen's own read of the current folder's
            load_demo_files();       // after it, as demo_main does
            unlink("vga.fnt");
            rmdir(tmpl);
            std::_Exit(std::memcmp(charmap, good.data(), sizeof charmap) == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "vga.fnt does not load \\(vga.fnt\\): it is 100 bytes, not 2048; using ");
}

}  // namespace
