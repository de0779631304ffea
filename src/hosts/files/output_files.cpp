// Files written whole: a temporary beside the target, renamed over it once complete.
#include "hosts/files/output_files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dos::files {

int create_temporary(const std::string& path, std::string& temp, std::string& error) {
    // In the same folder, so that the rename never crosses file systems; hidden, since it is
    // not there for long.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::vector<char> name(folder.begin(), folder.end());
    const std::string tail = "." + base + ".XXXXXX";
    name.insert(name.end(), tail.begin(), tail.end());
    name.push_back('\0');
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return -1;
    }
    // mkostemp makes it readable by its owner only; a picture gets what any new file gets.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    temp = name.data();
    return fd;
}

bool finish_temporary(const std::string& temp, const std::string& path, bool written, std::string& error) {
    if (written && std::rename(temp.c_str(), path.c_str()) == 0) return true;
    if (written) error = path + ": " + std::strerror(errno);
    unlink(temp.c_str());
    return false;
}

}  // namespace dos::files
