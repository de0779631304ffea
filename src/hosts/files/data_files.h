/// \file
/// Where a program finds its data files (the font vga.fnt, models), from whatever folder it
/// is started in.
///
/// The library reads its files by bare name from the current folder and is silent when one
/// is missing. A program asks here first: the current folder, as the library would, then the
/// program's own folder, then the installed data folder (share/zav beside the program's
/// bin/, and the one this package was installed with). Each copy found is read whole, its
/// errors checked, before it is given; a broken one gives way to the next folder's. What
/// cannot be found, or is found but does not load, is said once on stderr, naming the file
/// and the folders tried or the copies passed over; the program then runs on as the library
/// does, or fails if it wants to (data_files_ok()).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

/// Finding the programs' data files.
namespace dos::files {

/// The folders looked in, in order, each once: "." first, then the executable's folder, then
/// the data folders.
std::vector<std::string> data_folders();

/// The path of data file name: in the first folder of data_folders() that holds it as a
/// regular file that reads to its end without an error and, when bytes is not 0, holds
/// exactly that many bytes. A copy that does not (unreadable, cut short, too long) is passed
/// over for the next folder's, and said once on stderr with the file used instead; so it
/// counts as a problem (data_files_ok()). The bare name when it is in the current folder. ""
/// when there is no good copy anywhere, after saying so on stderr once.
std::string find_data_file(const std::string& name, size_t bytes = 0);

/// Say once on stderr that data file name, found at path, does not load, and why.
void report_data_file(const std::string& name, const std::string& path, const std::string& why);

/// False once a data file has been missing or has not loaded.
bool data_files_ok();

/// The size of the font file vga.fnt: 256 glyphs of 8 row bytes.
constexpr size_t font_bytes = 2048;

}  // namespace dos::files
