// The demonstration program: the frame loop that drives a scene, and the scene itself.
#pragma once

#include "display/vga.h"

#include <cstdint>

extern VGA_Screen myscreen;

// The six steps through which the frame loop runs a scene.
class Scene {
public:
    virtual ~Scene() = default;
    virtual void build() = 0;
    virtual void paced_step() = 0;                       // at most once per two ticks
    virtual void frame_step() = 0;                       // once per pass
    virtual void key(int code, int16_t& quit) = 0;       // one key code; may set quit
    virtual void teardown() = 0;
    // Show the statistics; close_statistics() follows after the final key.
    virtual void show_statistics(const char* ticks_line, const char* frames_line,
                                 const char* rate_line) = 0;
    virtual void close_statistics() = 0;
};

struct RunStats {
    long ticks;    // end tick minus start tick
    long frames;   // passes of the frame loop
};

// The frame rate as the statistics print it: frames and ticks each rounded to single
// precision, then frames * 18.2 / ticks in double. Meaningless for ticks <= 0.
double frame_rate(long frames, long ticks);

// The three statistics lines, each ending in a newline.
struct StatisticsText {
    char ticks[64];
    char frames[64];
    char rate[64];
};
StatisticsText statistics_text(const RunStats& stats);

// The whole run in order: init, build, loop, tear down, statistics,
// final key. Returns the counts.
RunStats run_demo(Scene& scene);

// The demonstration's own scene.
Scene& demo_scene();

// The demonstration's data files, found from anywhere (hosts/files/data_files.h): the font
// read into the screen's, and the model's path kept for the scene. False, each problem said
// once on stderr, when either is missing or does not load; the run can go on without them.
bool load_demo_files();

// What the program's main() does.
int demo_main();
