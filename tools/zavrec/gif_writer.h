// An animated GIF of frame-buffer pictures in the VGA palette, written under a temporary
// name and given its own once closed whole (hosts/files/output_files.h).
#pragma once

#include "platform/dos.h"

#include <cstdint>
#include <string>

struct GifFileType;

class GifWriter {
public:
    // delay_cs: hundredths of a second per frame.
    bool open(const std::string& path, unsigned scale, unsigned delay_cs, std::string& error);
    bool add_frame(const uint8_t* frame, const dos::Rgb* palette, std::string& error);
    // Ends the file and names it; keep false (a run that failed), or a write that failed at
    // any time, removes it instead. False when it is not there.
    bool close(std::string& error, bool keep = true);
    bool is_open() const { return gif != nullptr; }
    unsigned frames() const { return count; }   // added since open

private:
    GifFileType* gif = nullptr;
    std::string path, temp;
    bool failed = false;   // a frame could not be written
    unsigned scale = 1;
    unsigned delay = 1;
    unsigned count = 0;
};
