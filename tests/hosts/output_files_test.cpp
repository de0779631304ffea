// Files written whole: a temporary beside the file, hidden, with the permissions a new file
// gets, renamed over the file once written and removed otherwise; and the headless host's
// pictures, which use them, leave nothing behind when the disk has no room.
#include "hosts/files/output_files.h"
#include "hosts/headless/headless.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace dos::files;

class OutputFiles : public testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/zav-out-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    // The names in the folder, hidden ones too.
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        if (DIR* d = opendir(dir_.c_str())) {
            while (dirent* e = readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") all.push_back(e->d_name);
            closedir(d);
        }
        return all;
    }
    static std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    std::string dir_;
};

TEST_F(OutputFiles, ATemporaryBesideTheFileRenamedOverItOnceWritten) {
    const std::string path = dir_ + "/shot.png";
    put(path, "older");
    std::string temp, error;
    const mode_t mask = umask(022);
    const int fd = create_temporary(path, temp, error);
    umask(mask);
    ASSERT_GE(fd, 0) << error;
    EXPECT_EQ(temp.substr(0, dir_.size() + 2), dir_ + "/.") << temp;   // beside it, hidden
    EXPECT_EQ(contents(path), "older");                                // untouched meanwhile
    struct stat st;
    ASSERT_EQ(fstat(fd, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);   // as a new file: 0666 less the mask
    ASSERT_EQ(write(fd, "newer", 5), 5);
    ASSERT_EQ(close(fd), 0);
    EXPECT_TRUE(finish_temporary(temp, path, true, error)) << error;
    EXPECT_EQ(contents(path), "newer");
    EXPECT_EQ(names(), std::vector<std::string>{"shot.png"});
}

TEST_F(OutputFiles, ATemporaryNotWrittenWholeIsRemovedAndTheOlderFileStays) {
    const std::string path = dir_ + "/shot.raw";
    put(path, "older");
    std::string temp, error;
    const int fd = create_temporary(path, temp, error);
    ASSERT_GE(fd, 0) << error;
    ASSERT_EQ(write(fd, "cut", 3), 3);
    close(fd);
    EXPECT_FALSE(finish_temporary(temp, path, false, error));
    EXPECT_EQ(contents(path), "older");
    EXPECT_EQ(names(), std::vector<std::string>{"shot.raw"});
}

TEST_F(OutputFiles, NoFolderNoTemporaryAndTheWordNamesTheFile) {
    const std::string path = dir_ + "/none/shot.png";
    std::string temp, error;
    EXPECT_LT(create_temporary(path, temp, error), 0);
    EXPECT_EQ(error, path + ": No such file or directory");
    // A bare name is made in the current folder.
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    const int fd = create_temporary("bare.gif", temp, error);
    EXPECT_GE(fd, 0) << error;
    if (fd >= 0) close(fd);
    EXPECT_EQ(temp.rfind(".bare.gif.", 0), 0u) << temp;
    EXPECT_TRUE(finish_temporary(temp, "bare.gif", true, error)) << error;
    EXPECT_EQ(names(), std::vector<std::string>{"bare.gif"});
    ASSERT_EQ(chdir(cwd), 0);
}

// The disk full, as a limit on a file's size makes it (its signal ignored, so that the write
// fails instead): each picture fails, says why, and leaves the older file and nothing else.
TEST_F(OutputFiles, APictureWithNoRoomLeavesNothingBehind) {
    struct rlimit before;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const struct rlimit small = {4096, before.rlim_max};
    void (*was)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const struct {
        const char* name;
        bool png;
    } cases[] = {{"big.png", true}, {"big.raw", false}};
    for (const auto& c : cases) {
        const std::string path = dir_ + "/" + c.name;
        put(path, "older");
        std::string error;
        const bool ok = c.png ? dos::headless::write_png(path, 16, &error) : dos::headless::write_raw(path, &error);
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(error, path + ": File too large") << c.name;
        EXPECT_EQ(contents(path), "older") << c.name;
    }
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, was);
    EXPECT_EQ(names().size(), 2u);
}

}  // namespace
