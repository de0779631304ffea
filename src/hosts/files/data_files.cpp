// Data files found from anywhere: the current folder, the executable's, the installed one.
#include "hosts/files/data_files.h"

#include <climits>
#include <cerrno>
#include <cstdio>
#include <set>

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
    for (const std::string& folder : folders) {
        const std::string path = in(folder, name);
        struct stat st;
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (bytes && static_cast<size_t>(st.st_size) != bytes) {
            report_data_file(name, path,
                             "it is " + std::to_string(st.st_size) + " bytes, not " + std::to_string(bytes));
            return "";
        }
        return path;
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
