// The demonstration scene: an intro text, a turning model, a message bouncing over both,
// help on '?', resizing keys, and the statistics at the end.
#include "demo/demo.h"

#include "hosts/files/data_files.h"
#include "pixel/plgwin.h"
#include "text/foowin.h"
#include "text/msgwin.h"

#include <string>

const char* msgbuf[MSGBUF_COUNT] = {"PLG Window Demo ", "Bouncing Message"};

namespace {

const char model_name[] = "zav-hack.plg";
// Where the scene loads the model from. Made at its first use: zavdemo looks for its files
// before the screen is built, and so before this file's statics.
std::string& model_file() {
    static std::string file = model_name;
    return file;
}

const char* const intro_text[] = {
    "This is a demo of the\n",
    "ZAV windowing system\n",
    "currently under\n",
    "development by Tarvo\n",
    "Yennick.  If you are\n",
    "interested in this demo\n",
    "you can reach me at:\n",
    "tarvo@example.org\n\n",
    "Hit ? for more info...\n",
};

const char* const help_text[] = {
    "This demo is written entirely in C++17,\n",
    "compiled by GCC, with no assembly code\n",
    "anywhere in the program.  The entire\n",
    "library is graphics-mode and processor\n",
    "independent and has been tested as low\n",
    "as an 8086 with 256K RAM and CGA.\n",
    "The system is still under development\n",
    "For a good time, Press X,x,Y,y to resize\n",
    "the PLG window.",
};

class DemoScene final : public Scene {
public:
    void build() override {
        intro = new FOOWindow(26, 0, 52, 24, 5, 20, 30);
        intro->open();
        for (const char* line : intro_text) intro->printf("%s", line);

        model = new PLGWindow(0, 0, 25, 12);
        model->open();
        model->load_model(model_file().c_str());
        model->render();

        message = new MessageWindow(0, 0, 18, 3, 5, 20, 30, MSGBUF_COUNT, msgbuf);
        message->open();

        bounce_x = bounce_y = 0;
        step_x = step_y = 1;
    }

    // The move comes before the change of direction: the first move is to (1,1).
    void paced_step() override {
        bounce_x = static_cast<int16_t>(bounce_x + step_x);
        bounce_y = static_cast<int16_t>(bounce_y + step_y);
        message->move(static_cast<unsigned>(bounce_x), static_cast<unsigned>(bounce_y));
        if (bounce_x <= 0) step_x = 1;
        else if (bounce_x >= 34) step_x = -1;
        if (bounce_y <= 0) step_y = 1;
        else if (bounce_y >= 21) step_y = -1;
    }

    void frame_step() override {
        model->rotate_Y(-15);
        model->render();
    }

    void key(int code, int16_t& quit) override {
        if (help_flag) {   // the key only closes the help, whatever it is
            help->close();
            delete help;
            help = nullptr;
            help_flag = 0;
            return;
        }
        const unsigned w = model->get_xsize(), h = model->get_ysize();
        switch (static_cast<char>(code)) {
        case '?':
            help = new FOOWindow(5, 6, 48, 22, 5, 30, 18);
            help->open();
            for (const char* line : help_text) help->printf("%s", line);
            help_flag = 1;
            break;
        case 'X': model->resize(w + 1, h); break;
        case 'x': model->resize(w - 1, h); break;
        case 'Y': model->resize(w, h + 1); break;
        case 'y': model->resize(w, h - 1); break;
        default: quit = 1; break;
        }
    }

    void teardown() override {
        message->close();
        delete message;
        intro->close();
        delete intro;
        model->close();
        delete model;
        message = nullptr;
        intro = nullptr;
        model = nullptr;
    }

    void show_statistics(const char* ticks, const char* frames, const char* rate) override {
        stats = new FOOWindow(10, 5, 50, 20, 5, 30, 18);
        stats->open();
        stats->printf("%s", ticks);
        stats->printf("%s", frames);
        stats->printf("%s", rate);
    }

    void close_statistics() override {
        stats->close();
        delete stats;
        stats = nullptr;
    }

private:
    FOOWindow* intro = nullptr;
    PLGWindow* model = nullptr;
    MessageWindow* message = nullptr;
    FOOWindow* help = nullptr;
    FOOWindow* stats = nullptr;
    int16_t help_flag = 0;
    int16_t bounce_x = 0, bounce_y = 0;
    int16_t step_x = 1, step_y = 1;
};

}  // namespace

Scene& demo_scene() {
    static DemoScene scene;
    return scene;
}

bool load_demo_files() {
    using namespace dos::files;
    // Once, whether before the screen or in demo_main (display/start_order.h, step 2).
    static bool looked = false;
    static std::string font;
    // Read into the font table at each call: the screen, built in between, reads "vga.fnt"
    // from the current folder itself, and one there that was passed over (cut short, say)
    // would be left in the table.
    if (looked) {
        if (!font.empty()) loadfont(font.c_str());
        return data_files_ok();
    }
    looked = true;
    font = find_data_file("vga.fnt", font_bytes);
    if (!font.empty()) loadfont(font.c_str());

    model_file() = find_data_file(model_name);
    if (!model_file().empty()) {
        PLGWindow probe(0, 0, 25, 12);   // never opened: nothing is drawn
        if (!probe.load_model(model_file().c_str()))
            report_data_file(model_name, model_file(), "not a whole PLG model (vertices, then polygons)");
    }
    return data_files_ok();
}

int demo_main() {
    load_demo_files();
    run_demo(demo_scene());
    return 0;
}
