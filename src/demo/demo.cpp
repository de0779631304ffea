// The demonstration scene.
#include "demo/demo.h"

namespace {

class DemoScene final : public Scene {
public:
    void build() override {}
    void paced_step() override {}
    void frame_step() override {}
    void key(int, int16_t& quit) override { quit = 1; }
    void teardown() override {}
    void show_statistics(const char*, const char*, const char*) override {}
    void close_statistics() override {}
};

}  // namespace

Scene& demo_scene() {
    static DemoScene scene;
    return scene;
}

int demo_main() {
    run_demo(demo_scene());
    return 0;
}
