// Data files found from anywhere: the current folder, the executable's, the installed one.
#include "hosts/files/data_files.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A program built against the installed package has this, made by the package's CMake
// configuration: where the package's data folder is now.
extern "C" const char* zav_package_data_dir() __attribute__((weak));

namespace dos::files {
namespace {

// Each file's problem is said once. Made at its first use: the terminal host looks for the
// font while it opens, inside the screen's constructor, before the statics of this file.
std::set<std::string>& reported() {
    static std::set<std::string> names;
    return names;
}
bool all_ok = true;   // constant-initialised, so right before any constructor runs

std::string executable_folder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    const std::string exe(path, static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "" : exe.substr(0, slash == 0 ? 1 : slash);
}

std::string program_name() {
    return program_invocation_short_name ? program_invocation_short_name : "zav";   // glibc's
}

void say(const std::string& name, const std::string& text) {
    all_ok = false;
    if (!reported().insert(name).second) return;
    std::fprintf(stderr, "%s: %s\n", program_name().c_str(), text.c_str());
}

std::string in(const std::string& folder, const std::string& name) {
    return folder == "." ? name : folder + (folder.back() == '/' ? "" : "/") + name;
}

// Why the file at path cannot be used, or "" when it reads to its end without an error and,
// when bytes is not 0, holds exactly that many. Opened without waiting and looked at once
// open, as the library opens its files: a FIFO would wait for a writer, and a look at the
// name before opening it could see another file than the one opened.
std::string unreadable(const std::string& path, size_t bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return "not a regular file";
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    char buf[65536];
    uint64_t total = 0;
    std::string why;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::string("cannot be read: ") + std::strerror(errno);
            break;
        }
        if (n == 0) break;
        total += static_cast<uint64_t>(n);
        if (bytes && total > bytes) break;   // too long already: no need to read the rest
    }
    ::close(fd);
    if (why.empty() && bytes && total != bytes)
        why = "it is " + std::to_string(total > bytes ? static_cast<uint64_t>(st.st_size) : total) +
              " bytes, not " + std::to_string(bytes);
    return why;
}

}  // namespace

std::vector<std::string> data_folders() {
    std::vector<std::string> folders{"."};
    auto add = [&](const std::string& f) {
        if (f.empty()) return;
        char real[PATH_MAX];
        const std::string key = realpath(f.c_str(), real) ? real : f;
        for (const std::string& had : folders) {
            char r[PATH_MAX];
            if ((realpath(had.c_str(), r) ? r : had) == key) return;
        }
        folders.push_back(f);
    };
    const std::string exe = executable_folder();
    add(exe);
    const size_t up = exe.rfind('/');
    if (up != std::string::npos) add(exe.substr(0, up) + "/share/zav");   // <prefix>/bin's

#ifdef ZAV_DATA_DIR
    add(ZAV_DATA_DIR);   // where it was to be installed
#endif
    if (zav_package_data_dir) add(zav_package_data_dir());
    return folders;
}

std::string find_data_file(const std::string& name, size_t bytes) {
    const std::vector<std::string> folders = data_folders();
    std::string problems;   // of the copies passed over, each "(path): why"
    for (const std::string& folder : folders) {
        const std::string path = in(folder, name);
        struct stat st;
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const std::string why = unreadable(path, bytes);
        if (why.empty()) {
            if (!problems.empty()) say(name, name + " does not load " + problems + "; using " + path);
            return path;
        }
        problems += (problems.empty() ? "(" : "; nor (") + path + "): " + why;
    }
    if (!problems.empty()) {
        say(name, name + " does not load " + problems);
        return "";
    }
    std::string tried;
    for (const std::string& folder : folders) {
        if (folder == ".") {
            char cwd[PATH_MAX];
            tried = std::string("the current folder (") + (getcwd(cwd, sizeof cwd) ? cwd : ".") + ")";
        } else {
            tried += ", " + folder;
        }
    }
    say(name, name + " not found; looked in " + tried);
    return "";
}

void report_data_file(const std::string& name, const std::string& path, const std::string& why) {
    say(name, name + " does not load (" + path + "): " + why);
}

bool data_files_ok() { return all_ok; }

}  // namespace dos::files
