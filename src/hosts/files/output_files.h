/// \file
/// Files the programs write (pictures, recordings), made whole or not at all: written under a
/// temporary name beside the file asked for and renamed to it once complete, so that a disk
/// that fills, or a run that fails half-way, leaves neither a cut file nor an empty one, and
/// an older file by that name stays as it was.
#pragma once

#include <string>

namespace dos::files {

/// A new, empty file beside path under a temporary name (kept in *temp), with the permissions
/// a file created anew would get: its descriptor, open for writing. -1 when it cannot be
/// made, with the path and why in error.
int create_temporary(const std::string& path, std::string& temp, std::string& error);

/// Give the temporary its final name, once written and closed without an error (written):
/// true when renamed to path. Otherwise, or when the rename fails (error says why), the
/// temporary is removed and the answer is false.
bool finish_temporary(const std::string& temp, const std::string& path, bool written, std::string& error);

}  // namespace dos::files
