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
// program waits for a key that nobody scripted it types Esc too, so the run always ends. An
// item it cannot read (an unknown key name) ends the program at once with status 2; an item
// at a frame the program never reached (it ended before) fails its run with status 1.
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
    unsigned long last = 0;      // the last frame an item is for
    unsigned long reached = 0;   // the last frame the program reached
    bool pointer = false;        // the pictures show the mouse pointer
};

Script& script() {
    static Script s;
    return s;
}

bool ends_with(const std::string& s, const char* tail) {
    const std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// A decimal number of digits only, or -1.
long number(const std::string& s, long most) {
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) return -1;
    const long n = std::strtol(s.c_str(), nullptr, 10);
    return n <= most ? n : -1;
}

// The key codes an item types, or none for a name it does not know.
std::vector<int> key_codes(const std::string& key) {
    if (key.size() == 1) return {static_cast<unsigned char>(key[0])};
    if (key == "esc") return {27};
    if (key == "enter") return {13};
    const long scan = key.rfind("ext:", 0) == 0 ? number(key.substr(4), 255) : -1;
    if (scan >= 0) return {0, static_cast<int>(scan)};
    return {};
}

// A mouse item, "mouse:X,Y,B", into m; false for anything else.
struct Mouse {
    int x, y, buttons;
};
bool mouse_item(const std::string& what, Mouse& m) {
    if (what.rfind("mouse:", 0) != 0) return false;
    const size_t a = what.find(',', 6), b = a == std::string::npos ? a : what.find(',', a + 1);
    if (b == std::string::npos) return false;
    const long x = number(what.substr(6, a - 6), 319), y = number(what.substr(a + 1, b - a - 1), 199);
    const long buttons = number(what.substr(b + 1), 7);
    if (x < 0 || y < 0 || buttons < 0) return false;
    m = {static_cast<int>(x), static_cast<int>(y), static_cast<int>(buttons)};
    return true;
}

void on_frame(unsigned long frame, void*) {
    script().reached = frame;
    dos::headless::advance_ms(frame % 7 == 0 ? 14 : 15);   // 70 frames a second, near enough
    for (const Item& item : script().items) {
        if (item.frame != frame) continue;
        Mouse m;
        if (mouse_item(item.what, m)) {
            dos::headless::push_mouse(m.x, m.y, m.buttons);
            continue;
        }
        if (!ends_with(item.what, ".png")) {
            for (int code : key_codes(item.what)) dos::headless::push_key(code);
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

// At exit: an item the program never reached is a picture not written or a key not typed.
void check_reached() {
    for (const Item& item : script().items)
        if (item.frame > script().reached) {
            std::fprintf(stderr, "record: %lu:%s never reached: the program ended at frame %lu\n", item.frame,
                         item.what.c_str(), script().reached);
            std::fflush(stderr);
            std::_Exit(1);
        }
}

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
            const long frame = colon == std::string::npos ? -1 : number(word.substr(0, colon), 1L << 30);
            const std::string what = colon == std::string::npos ? "" : word.substr(colon + 1);
            Mouse m;
            if (frame <= 0 || (!ends_with(what, ".png") && !mouse_item(what, m) && key_codes(what).empty())) {
                std::fprintf(stderr,
                             "record: bad item '%s' in ZAV_RECORD (F:FILE.png, F:mouse:X,Y,B, pointer, "
                             "or F:K with K a character, esc, enter or ext:NN)\n",
                             word.c_str());
                std::exit(2);
            }
            script().items.push_back({static_cast<unsigned long>(frame), what});
            if (static_cast<unsigned long>(frame) > script().last) script().last = frame;
        }
    }
    std::atexit(check_reached);
    dos::headless::install();
    dos::headless::set_frame_hook(on_frame, nullptr);
    dos::headless::set_idle_hook(on_idle, nullptr);
    return dos::attached_host();
}
