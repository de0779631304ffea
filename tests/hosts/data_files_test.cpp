// Where the programs find their data files: the current folder first, then beside the
// executable; only regular files of the right size; each problem said once, naming the
// file and the folders tried.
#include "hosts/files/data_files.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace dos::files;

// Runs in a fresh scratch folder as the current folder, and goes back after.
class DataFiles : public testing::Test {
protected:
    void SetUp() override {
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        home_ = cwd;
        char tmpl[] = "/tmp/zav-data-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(chdir(home_.c_str()), 0);
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    static void write(const std::string& name, size_t bytes) {
        FILE* f = std::fopen(name.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        for (size_t i = 0; i < bytes; i++) std::fputc('x', f);
        std::fclose(f);
    }
    std::string home_, dir_;
};

TEST_F(DataFiles, TheCurrentFolderComesFirstAndGivesTheBareName) {
    write("here-first.dat", 10);
    EXPECT_EQ(find_data_file("here-first.dat"), "here-first.dat");
    EXPECT_EQ(find_data_file("here-first.dat", 10), "here-first.dat");
    ASSERT_FALSE(data_folders().empty());
    EXPECT_EQ(data_folders().front(), ".");
}

// The test program's folder (build/bin) holds the data files, as the programs' does.
TEST_F(DataFiles, ThenBesideTheExecutable) {
    const std::string font = find_data_file("vga.fnt", font_bytes);
    ASSERT_FALSE(font.empty());
    EXPECT_EQ(font.front(), '/') << font;
    EXPECT_EQ(font.substr(font.size() - 8), "/vga.fnt");
    struct stat st;
    ASSERT_EQ(stat(font.c_str(), &st), 0);
    EXPECT_EQ(static_cast<size_t>(st.st_size), font_bytes);
}

TEST_F(DataFiles, WhatIsNotARegularFileIsPassedOver) {
    ASSERT_EQ(mkdir("vga.fnt", 0700), 0);   // a folder by the name: the next folder's file
    const std::string font = find_data_file("vga.fnt", font_bytes);
    EXPECT_NE(font, "vga.fnt");
    EXPECT_FALSE(font.empty());
    ASSERT_EQ(mkfifo("a-pipe.dat", 0600), 0);   // opening it would wait for a writer
    testing::internal::CaptureStderr();
    EXPECT_EQ(find_data_file("a-pipe.dat"), "");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("a-pipe.dat not found"), std::string::npos);
}

TEST_F(DataFiles, ProblemsAreSaidOnceNamingTheFileAndTheFolders) {
    const struct {
        const char* what;
        const char* name;
        int bytes;                // the file laid out (-1: none)
        size_t want;              // the size asked for
        const char* says;
    } cases[] = {
        {"missing", "nowhere.dat", -1, 0, "nowhere.dat not found; looked in the current folder ("},
        {"too short", "short.fnt", 100, 2048, "short.fnt does not load (short.fnt): it is 100 bytes, not 2048"},
        {"too long", "long.fnt", 2049, 2048, "long.fnt does not load (long.fnt): it is 2049 bytes, not 2048"},
        {"empty", "empty.fnt", 0, 2048, "empty.fnt does not load (empty.fnt): it is 0 bytes, not 2048"},
    };
    for (const auto& c : cases) {
        if (c.bytes >= 0) write(c.name, static_cast<size_t>(c.bytes));
        testing::internal::CaptureStderr();
        EXPECT_EQ(find_data_file(c.name, c.want), "") << c.what;
        EXPECT_EQ(find_data_file(c.name, c.want), "") << c.what;
        const std::string said = testing::internal::GetCapturedStderr();
        const size_t at = said.find(c.says);
        EXPECT_NE(at, std::string::npos) << c.what << ": " << said;
        EXPECT_EQ(said.find(c.says, at + 1), std::string::npos) << c.what << " said twice: " << said;
        EXPECT_FALSE(data_files_ok()) << c.what;
    }
    // The folders, each named: the scratch folder as the current one, then the rest.
    testing::internal::CaptureStderr();
    find_data_file("also-nowhere.dat");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("(" + dir_ + ")"), std::string::npos) << said;
    for (size_t i = 1; i < data_folders().size(); i++)
        EXPECT_NE(said.find(data_folders()[i]), std::string::npos) << said;
}

// Every copy looked at is read and closed: a program that looks often keeps no descriptor.
TEST_F(DataFiles, EveryCopyReadIsClosedAgain) {
    auto open_descriptors = [] {
        size_t n = 0;
        if (DIR* d = opendir("/proc/self/fd")) {
            while (readdir(d)) n++;
            closedir(d);
        }
        return n;
    };
    write("vga.fnt", 100);   // passed over for the copy beside the program, both read
    testing::internal::CaptureStderr();
    find_data_file("vga.fnt", font_bytes);
    const size_t before = open_descriptors();
    for (int i = 0; i < 50; i++) EXPECT_FALSE(find_data_file("vga.fnt", font_bytes).empty());
    const size_t after = open_descriptors();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(after, before);
}

// A copy in the current folder that cannot be used gives way to the next folder's good one
// (beside the test program); the word names the copy passed over, why, and the file used,
// and a run that wants every file whole (--strict) sees the problem. Each case in a child of
// its own, so that the first word of the font is not the only one. Root reads a file of mode
// 000, so the child that tries it looks as nobody.
TEST(DataFilesDeath, ABrokenCopyGivesWayToTheNextFolders) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* what;
        int bytes;        // the copy laid out in the current folder
        mode_t mode;
        const char* why;  // what is said of it
    } cases[] = {
        {"cut short", 100, 0644, "it is 100 bytes, not 2048"},
        {"empty", 0, 0644, "it is 0 bytes, not 2048"},
        {"too long", 4096, 0644, "it is 4096 bytes, not 2048"},
        {"unreadable", 2048, 0000, "Permission denied"},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                char tmpl[] = "/tmp/zav-data-XXXXXX";
                if (!mkdtemp(tmpl) || chmod(tmpl, 0755) != 0 || chdir(tmpl) != 0) std::_Exit(10);
                FILE* f = std::fopen("vga.fnt", "wb");
                for (int i = 0; f && i < c.bytes; i++) std::fputc('x', f);
                if (!f || std::fclose(f) != 0 || chmod("vga.fnt", c.mode) != 0) std::_Exit(11);
                const bool root = geteuid() == 0;
                if (root && seteuid(65534) != 0) std::_Exit(12);
                const std::string used = find_data_file("vga.fnt", font_bytes);
                if (root && seteuid(0) != 0) std::_Exit(13);
                std::fprintf(stderr, "[used %s]\n", used.c_str());
                unlink("vga.fnt");
                rmdir(tmpl);
                std::_Exit(used.size() > 8 && used.front() == '/' && !data_files_ok() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0),
            std::string("vga.fnt does not load \\(vga.fnt\\): ") + c.why + "; using /[^ ]*/vga.fnt\n\\[used /")
            << c.what;
    }
}

}  // namespace
