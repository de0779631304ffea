// Data files (the font, models, cell buffers): read only when they are plain files. A FIFO
// given the font's name would otherwise hang the program before its first picture, waiting
// for a writer; a folder or a device is no data file either.
#include "display/vga.h"
#include "pixel/plgwin.h"
#include "platform/dos.h"
#include "hosts/headless/headless.h"
#include "text/bufwin.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(DataFiles, OnlyPlainFilesOpen) {
    char dir[] = "/tmp/zav-data-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const std::string plain = std::string(dir) + "/plain";
    FILE* w = std::fopen(plain.c_str(), "wb");
    ASSERT_TRUE(w);
    std::fputs("data", w);
    std::fclose(w);

    for (const std::string& name : {std::string(dir), std::string("/dev/null"), std::string(dir) + "/none"})
        EXPECT_EQ(dos::open_file(name.c_str()), nullptr) << name;
    FILE* f = dos::open_file(plain.c_str());
    ASSERT_TRUE(f);
    char buf[8] = {};
    EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 4u);   // read as usual: blocking, to the end
    EXPECT_STREQ(buf, "data");
    std::fclose(f);

    unlink(plain.c_str());
    rmdir(dir);
}

// Open descriptors of this process.
size_t open_descriptors() {
    size_t n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) n++;
        closedir(d);
    }
    return n;
}

// The file handed back reads as any file does (blocking) and is not passed on to programs
// this one starts; every name refused leaves no descriptor open behind it.
TEST(DataFiles, DescriptorsAreSetUpAndNeverLeaked) {
    char dir[] = "/tmp/zav-data-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const std::string plain = std::string(dir) + "/plain", fifo = std::string(dir) + "/pipe";
    FILE* w = std::fopen(plain.c_str(), "wb");
    ASSERT_TRUE(w);
    std::fputs("data", w);
    std::fclose(w);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    FILE* f = dos::open_file(plain.c_str());
    ASSERT_TRUE(f);
    EXPECT_EQ(fcntl(fileno(f), F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(fcntl(fileno(f), F_GETFD) & FD_CLOEXEC, 0);
    std::fclose(f);

    // A writer of our own, so that a FIFO opened for reading could never wait for one.
    const int writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    const size_t before = open_descriptors();
    for (int i = 0; i < 200; i++)
        for (const std::string& name : {std::string(dir), fifo, std::string("/dev/null")})
            ASSERT_EQ(dos::open_file(name.c_str()), nullptr) << name;
    EXPECT_EQ(open_descriptors(), before);
    close(writer);

    unlink(fifo.c_str());
    unlink(plain.c_str());
    rmdir(dir);
}

// With standard input closed a file may get descriptor 0, which is a descriptor like any.
TEST(DataFiles, FileOnDescriptorZeroOpens) {
    char dir[] = "/tmp/zav-data-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const std::string plain = std::string(dir) + "/plain";
    FILE* w = std::fopen(plain.c_str(), "wb");
    ASSERT_TRUE(w);
    std::fputs("zero", w);
    std::fclose(w);

    const int saved = dup(0);
    ASSERT_GE(saved, 0);
    close(0);
    FILE* f = dos::open_file(plain.c_str());
    char buf[8] = {};
    const int fd = f ? fileno(f) : -1;
    const size_t n = f ? std::fread(buf, 1, sizeof buf, f) : 0;
    if (f) std::fclose(f);
    dup2(saved, 0);
    close(saved);
    EXPECT_EQ(fd, 0);
    EXPECT_EQ(n, 4u);
    EXPECT_STREQ(buf, "zero");

    unlink(plain.c_str());
    rmdir(dir);
}

// A FIFO is not opened, and each of the library's loaders given one carries on as for a
// missing file. Run in a child with an alarm, so that one that waits fails the test instead
// of hanging it.
TEST(DataFilesDeath, LoadersPassOverAFifo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* what;
        std::function<bool(const char*)> load;   // true when it behaved as for no file
    } loaders[] = {
        {"open_file", [](const char* path) { return dos::open_file(path) == nullptr; }},
        {"font", [](const char* path) {
             charmap[8] = 0x5A;
             loadfont(path);
             return charmap[8] == 0x5A;
         }},
        {"model", [](const char* path) {
             PLGWindow w(0, 0, 10, 10);
             return w.load_model(path) == 0;
         }},
        {"cell buffer", [](const char* path) {
             BufferWindow w(0, 0, 5, 4, 2, 0x1F, path);
             return w.char_at(1, 1) == 32 && w.attr_at(1, 1) == 0x1F;
         }},
    };
    char dir[] = "/tmp/zav-fifo-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const std::string fifo = std::string(dir) + "/vga.fnt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const auto& l : loaders)
        EXPECT_EXIT(
            {
                dos::headless::install();
                alarm(2);
                std::_Exit(l.load(fifo.c_str()) ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << l.what;
    unlink(fifo.c_str());
    rmdir(dir);
}

}  // namespace
