// Link this file in place of a window or terminal host, and a program that polls the keyboard
// runs on the headless host instead: virtual time, keys from a script, pictures as PNG files.
// The script is the environment variable ZAV_RECORD, items separated by spaces:
//
//   F:FILE.png   write the screen at frame F (the F-th kbhit() of the program), twice the size
//   F:K          type key K at frame F: a character, esc, enter, or ext:NN (0, then scan code NN)
//   F:mouse:X,Y,B  put the mouse at picture pixel X,Y at frame F, buttons B held (1 left,
//                2 right, 4 middle)
//   pointer      draw the mouse pointer into the pictures, while the program shows it
//
// Time moves on 1/70 s a frame. After the last item the recorder types Esc, and whenever the
// program waits for a key that nobody scripted it types Esc too, so the run always ends.
//
//   ZAV_RECORD="30:ext:77 60:shot.png" ./viewer cube.plg
#include "hosts/headless/headless.h"
#include "platform/dos.h"
#include "platform/host.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Item {
    unsigned long frame;
    std::string what;   // a .png file, or a key
};

struct Script {
    std::vector<Item> items;
    unsigned long last = 0;
    bool pointer = false;
};

Script& script() {
    static Script s;
    return s;
}

bool ends_with(const std::string& s, const char* tail) {
    const std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

void type(const std::string& key) {
    if (key == "esc") return dos::headless::push_key(27);
    if (key == "enter") return dos::headless::push_key(13);
    if (key.rfind("ext:", 0) == 0) {
        dos::headless::push_key(0);
        return dos::headless::push_key(std::atoi(key.c_str() + 4));
    }
    dos::headless::push_key(static_cast<unsigned char>(key[0]));
}

void on_frame(unsigned long frame, void*) {
    dos::headless::advance_ms(frame % 7 == 0 ? 14 : 15);   // 70 frames a second, near enough
    for (const Item& item : script().items) {
        if (item.frame != frame) continue;
        if (item.what.rfind("mouse:", 0) == 0) {
            int x = 0, y = 0, buttons = 0;
            std::sscanf(item.what.c_str() + 6, "%d,%d,%d", &x, &y, &buttons);
            dos::headless::push_mouse(x, y, buttons);
            continue;
        }
        if (!ends_with(item.what, ".png")) {
            type(item.what);
            continue;
        }
        std::string error;
        if (!dos::headless::write_png(item.what, 2, &error, script().pointer)) {
            std::fprintf(stderr, "record: %s\n", error.c_str());
            std::_Exit(1);
        }
    }
    if (frame > script().last && !dos::key_queued()) dos::headless::push_key(27);
}

void on_idle(void*) { dos::headless::push_key(27); }

}  // namespace

// The first use of the emulated PC attaches the headless host (see platform/host.h).
dos::Host* dos::boot_host() {
    if (const char* env = std::getenv("ZAV_RECORD")) {
        std::istringstream in(env);
        std::string word;
        while (in >> word) {
            if (word == "pointer") {
                script().pointer = true;
                continue;
            }
            const size_t colon = word.find(':');
            const unsigned long frame = std::strtoul(word.c_str(), nullptr, 10);
            int x, y, buttons;
            const std::string what = colon == std::string::npos ? "" : word.substr(colon + 1);
            if (colon == std::string::npos || frame == 0 || what.empty() ||
                (what.rfind("mouse:", 0) == 0 && std::sscanf(what.c_str() + 6, "%d,%d,%d", &x, &y, &buttons) != 3)) {
                std::fprintf(stderr, "record: bad item '%s' in ZAV_RECORD "
                             "(F:FILE.png, F:KEY, F:mouse:X,Y,B or pointer)\n", word.c_str());
                std::exit(2);
            }
            script().items.push_back({frame, what});
            if (frame > script().last) script().last = frame;
        }
    }
    dos::headless::install();
    dos::headless::set_frame_hook(on_frame, nullptr);
    dos::headless::set_idle_hook(on_idle, nullptr);
    return dos::attached_host();
}
