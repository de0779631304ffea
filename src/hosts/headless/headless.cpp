// Headless host: an emulated PC with nobody in front of it, driven entirely by its caller.
#include "hosts/headless/headless.h"

#include "hosts/files/output_files.h"
#include "hosts/pointer.h"
#include "platform/dos.h"
#include "platform/host.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace dos::headless {
namespace {

// Runs the emulated PC on simulated time, with its caller supplying keys and mouse, and turns the
// frame buffer into pictures. One HeadlessHost, made at first use and attached by install() or
// reset(), holds the clock, the frame count and the hooks that the free functions read and change.
// Its clock moves only through wait_ms() and advance_ms(), so a run does not depend on real time.
// Pictures go from the frame buffer through a temporary file, which takes its final name only once
// every write has succeeded.
class HeadlessHost final : public Host {
public:
    uint64_t time_ms = 0;
    unsigned long frames = 0;
    FrameHook frame_hook = nullptr;
    void* frame_ctx = nullptr;
    IdleHook idle_hook = nullptr;
    void* idle_ctx = nullptr;

    uint64_t now_ms() override { return time_ms; }
    // Returns at once: waiting 50 ms just adds 50 to the clock.
    void wait_ms(unsigned ms) override { time_ms += ms; }
    void kbhit_called() override {
        // Counted before the hook runs, so the first call hands it frame 1 and kbhit_calls()
        // agrees with that number inside the hook.
        ++frames;
        if (frame_hook) frame_hook(frames, frame_ctx);
    }
    void wait_key() override {
        // The hook's one chance to queue a key. With the queue still empty afterwards, nobody else
        // could supply one, so the run ends with status 3.
        if (idle_hook) idle_hook(idle_ctx);
        if (!key_queued()) {
            std::fprintf(stderr,
                         "headless host: getch() with no key queued after frame %lu; "
                         "ending the run instead of waiting for ever\n",
                         frames);
            std::fflush(stderr);
            // Skips exit hooks and static destructors, and need not flush open streams, hence the
            // explicit flush of stderr before it.
            std::_Exit(3);
        }
    }
};

HeadlessHost& host() {
    static HeadlessHost* h = new HeadlessHost;   // outlives every static that may call it
    return *h;
}

// Returns false so that callers can set the message and fail in one statement; error may be null.
bool fail(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

}  // namespace

void install() {
    // Attaching again would restart clock(), so a host already in place is left alone.
    if (attached_host() != &host()) attach(&host());
}

void reset() {
    HeadlessHost& h = host();
    h.time_ms = 0;
    h.frames = 0;
    // The old contexts may stay, since each is read only when its hook is set.
    h.frame_hook = nullptr;
    h.idle_hook = nullptr;
    clear_keys();
    attach(&h);   // clock() counts from 0 again
}

void advance_ms(unsigned ms) { host().time_ms += ms; }
uint64_t now_ms() { return host().time_ms; }
void push_key(int code) { post_key(code); }
void push_mouse(int x, int y, int buttons) { post_mouse(x, y, buttons); }
unsigned long kbhit_calls() { return host().frames; }

void set_frame_hook(FrameHook hook, void* ctx) {
    host().frame_hook = hook;
    host().frame_ctx = ctx;
}

void set_idle_hook(IdleHook hook, void* ctx) {
    host().idle_hook = hook;
    host().idle_ctx = ctx;
}

std::vector<uint8_t> capture_raw() {
    const uint8_t* fb = video_memory();
    return std::vector<uint8_t>(fb, fb + frame_bytes);
}

// Gives rows from the top with no padding, three bytes a pixel: at scale 2 a 320-pixel row becomes
// 640 pixels, 1,920 bytes. A scale of 0 counts as 1.
std::vector<uint8_t> capture_rgb(unsigned scale, bool with_pointer) {
    if (scale == 0) scale = 1;
    // The picture's colours first, the pointer over them, then each pixel made scale x scale.
    const uint8_t* fb = video_memory();
    const Rgb* pal = palette();
    std::vector<Rgb> picture(frame_bytes);
    for (size_t i = 0; i < frame_bytes; i++) picture[i] = pal[fb[i]];
    if (with_pointer)
        each_pointer_pixel(mouse_pointer(), [&](int x, int y, bool white) {
            const uint8_t v = white ? 255 : 0;
            picture[static_cast<size_t>(y) * screen_width + x] = Rgb{v, v, v};
        });
    const unsigned w = screen_width * scale;
    std::vector<uint8_t> out(static_cast<size_t>(w) * screen_height * scale * 3);
    uint8_t* p = out.data();
    for (unsigned y = 0; y < screen_height; y++) {
        uint8_t* row = p;
        for (unsigned x = 0; x < screen_width; x++) {
            const Rgb c = picture[y * screen_width + x];
            for (unsigned s = 0; s < scale; s++) {
                *p++ = c.r;
                *p++ = c.g;
                *p++ = c.b;
            }
        }
        // The loop above wrote one output row and left p just past it. The other scale - 1 copies
        // follow, leaving p at the next picture row; at scale 1 nothing is copied.
        for (unsigned s = 1; s < scale; s++, p += w * 3) std::memcpy(p, row, w * 3);
    }
    return out;
}

namespace {

// A stream on a new temporary beside path (files/output_files.h), or null with *error set.
FILE* create_picture(const std::string& path, std::string& temp, std::string* error) {
    std::string why;
    const int fd = files::create_temporary(path, temp, why);
    FILE* f = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (fd >= 0 && !f) {
        // The reason is taken before close(), which may change errno; with written false,
        // finish_temporary() removes the file and leaves why alone.
        why = path + ": " + std::strerror(errno);
        close(fd);
        files::finish_temporary(temp, path, false, why);
    }
    if (!f) fail(error, why);
    return f;
}

// Close the picture's stream and give it its name when everything reached the file; else
// remove it and say why. written: every write so far succeeded (else errno says why not).
bool finish_picture(FILE* f, const std::string& temp, const std::string& path, bool written, std::string* error) {
    // The first failure is the one reported, so errno is saved before flushing or closing can
    // replace it.
    int why = written ? 0 : errno;
    if (std::fflush(f) != 0 || std::ferror(f)) {
        written = false;
        if (!why) why = errno;
    }
    if (std::fclose(f) != 0) {
        written = false;
        if (!why) why = errno;
    }
    // Prepared in advance because finish_temporary() sets a message only when the rename fails.
    std::string said = path + ": " + (why ? std::strerror(why) : "write failed");
    if (!files::finish_temporary(temp, path, written, said)) return fail(error, said);
    return true;
}

}  // namespace

bool write_png(const std::string& path, unsigned scale, std::string* error, bool with_pointer) {
    if (scale == 0) scale = 1;
    std::vector<uint8_t> rgb = capture_rgb(scale, with_pointer);
    const unsigned w = screen_width * scale, h = screen_height * scale;
    std::string temp;
    FILE* f = create_picture(path, temp, error);
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A libpng error jumps back here. png, info and rgb are all set before setjmp() and not
    // reassigned after it, so they are still valid on that second return.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        // libpng's writes come here when one fails (a full disk, say), its errno with them.
        const int why = errno;
        png_destroy_write_struct(&png, &info);
        errno = why;
        return finish_picture(f, temp, path, false, error);
    }
    // Clears any older errno, so a libpng failure without a system error reads "write failed".
    errno = 0;
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (unsigned y = 0; y < h; y++) png_write_row(png, rgb.data() + static_cast<size_t>(y) * w * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return finish_picture(f, temp, path, true, error);
}

// Writes the bare palette indices, one byte a pixel, without header or palette.
bool write_raw(const std::string& path, std::string* error) {
    std::string temp;
    FILE* f = create_picture(path, temp, error);
    if (!f) return false;
    const bool written = std::fwrite(video_memory(), 1, frame_bytes, f) == frame_bytes;
    return finish_picture(f, temp, path, written, error);
}

}  // namespace dos::headless
