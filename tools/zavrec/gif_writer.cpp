// Writes each frame whole, with the frame buffer's own 256-entry palette as the colour map.
#include "gif_writer.h"

#include "hosts/files/output_files.h"

#include <gif_lib.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

// Streams frames to an animated GIF through giflib, under a temporary name until the end. A
// successful open must come before add_frame, which writes the screen header and loop block with
// the first frame and then one full-size image a call. A failed frame sets a flag that close
// reads, so a file with a broken frame is not kept. Closing clears the handle, and a further close
// does nothing and returns true.
bool GifWriter::open(const std::string& p, unsigned s, unsigned d, std::string& error) {
    int err = 0;
    path = p;
    scale = s ? s : 1;
    delay = d ? d : 1;
    count = 0;
    failed = false;
    const int fd = dos::files::create_temporary(path, temp, error);
    if (fd < 0) return false;
    gif = EGifOpenFileHandle(fd, &err);
    if (!gif) {
        ::close(fd);
        error = path + ": " + GifErrorString(err);
        dos::files::finish_temporary(temp, path, false, error);
        return false;
    }
    EGifSetGifVersion(gif, true);
    return true;
}

bool GifWriter::add_frame(const uint8_t* frame, const dos::Rgb* palette, std::string& error) {
    const int w = static_cast<int>(dos::screen_width * scale), h = static_cast<int>(dos::screen_height * scale);
    GifColorType colours[256];
    for (int i = 0; i < 256; i++) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    auto fail = [&]() {
        // Read before the map is freed, since that call may change errno.
        const int why = errno;   // a write's, when the library's error is one
        GifFreeMapObject(map);
        error = path + ": " + (gif->Error == E_GIF_ERR_WRITE_FAILED && why ? std::strerror(why) : GifErrorString(gif->Error));
        failed = true;
        return false;
    };
    errno = 0;
    if (count == 0) {
        if (EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_ERROR) return fail();
        // Loop for ever.
        unsigned char loop[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        // Sub-block 1, then a 16-bit repeat count, low byte first; zero repeats without end.
        unsigned char times[] = {1, 0, 0};
        if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
            EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_ERROR ||
            EGifPutExtensionBlock(gif, sizeof times, times) == GIF_ERROR ||
            EGifPutExtensionTrailer(gif) == GIF_ERROR)
            return fail();
    }
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.DelayTime = static_cast<int>(delay);
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    const size_t n = EGifGCBToExtension(&gcb, ext);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext) == GIF_ERROR) return fail();
    // With a null local map, the image uses the global map written with the first frame.
    if (EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_ERROR) return fail();
    std::vector<GifPixelType> line(static_cast<size_t>(w));
    for (int y = 0; y < h; y++) {
        // Integer division repeats source pixels: at scale 2, output rows 0 and 1 both read source
        // row 0, and x = 5 reads src[2].
        const uint8_t* src = frame + (y / static_cast<int>(scale)) * dos::screen_width;
        for (int x = 0; x < w; x++) line[x] = src[x / static_cast<int>(scale)];
        if (EGifPutLine(gif, line.data(), w) == GIF_ERROR) return fail();
    }
    GifFreeMapObject(map);
    count++;
    return true;
}

bool GifWriter::close(std::string& error, bool keep) {
    int err = 0;
    if (!gif) return true;
    errno = 0;
    const bool closed = EGifCloseFile(gif, &err) != GIF_ERROR;
    gif = nullptr;
    if (!closed) error = path + ": " + (err == E_GIF_ERR_WRITE_FAILED && errno ? std::strerror(errno) : GifErrorString(err));
    // With keep false the result is true whatever finish_temporary returns, since discarding was
    // what the caller asked for.
    return dos::files::finish_temporary(temp, path, closed && !failed && keep, error) || !keep;
}
