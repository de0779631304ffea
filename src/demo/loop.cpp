// The entry point's skeleton: attach the manager, build the scene, run the frame loop with
// its tick pacing and key polling, tear down and report.
#include "demo/demo.h"

#include "display/start_order.h"
#include "manager/winmgr.h"
#include "platform/dos.h"

#include <cstdio>

// Built before the manager and outliving it (display/start_order.h, steps 3 and 9).
VGA_Screen myscreen __attribute__((init_priority(start_order::SCREEN)));

double frame_rate(long frames, long ticks) {
    const double f = static_cast<float>(frames);
    const double t = static_cast<float>(ticks);
    return f * 18.2 / t;
}

StatisticsText statistics_text(const RunStats& s) {
    StatisticsText t;
    std::snprintf(t.ticks, sizeof t.ticks, "Program took %ld ticks\n", s.ticks);
    std::snprintf(t.frames, sizeof t.frames, "Program rendered %ld frames\n", s.frames);
    if (s.ticks > 0)
        std::snprintf(t.rate, sizeof t.rate, "Framerate = %f frames/sec\n", frame_rate(s.frames, s.ticks));
    else
        std::snprintf(t.rate, sizeof t.rate, "Framerate = n/a (under one tick)\n");
    return t;
}

RunStats run_demo(Scene& scene) {
    int16_t quit = 0;
    long frames = 0;   // a modern machine passes 32,767 frames in well under a second

    Master_Of_Winds.init(&myscreen);
    Master_Of_Winds.cursor_off();
    scene.build();

    const long start = dos::clock();
    long last_move = start;
    while (!quit) {
        const long now = dos::clock();
        if (static_cast<int32_t>(now - last_move) >= 2) {
            scene.paced_step();
            last_move = now;
        }
        scene.frame_step();
        frames++;
        if (dos::kbhit()) scene.key(dos::getch(), quit);
    }
    scene.teardown();
    const long end = dos::clock();

    const RunStats stats{static_cast<int32_t>(end - start), frames};
    const StatisticsText text = statistics_text(stats);
    scene.show_statistics(text.ticks, text.frames, text.rate);
    dos::getch();
    scene.close_statistics();
    return stats;
}
