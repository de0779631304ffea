// The 3-D model window: a wire-frame model of vertices and polygons, turned about the three
// axes in whole degrees, projected with perspective and drawn with back faces removed.
#pragma once

#include "pixel/grafwin.h"

#include <cstddef>
#include <cstdint>

// The line planner's blocks (pixel/line_step.h), which only the model window's own sources
// open: the header keeps vector intrinsics out of every program that includes this one.
namespace zav_line {
template <int N>
struct LinePlans;
using LinePlans4 = LinePlans<4>;
using LinePlans16 = LinePlans<16>;
}  // namespace zav_line

#if defined(__x86_64__)
#define ZAV_VR_WIDE 1   // the 512-bit passes are built, and run where the processor has them
#endif

struct VR_Vertex {
    float x, y, z, w;   // w is 1.0 once loaded; nothing reads it
};

struct VR_Polygon {
    int16_t count;      // number of vertices
    uint8_t color;      // palette index
    int16_t* indices;   // count vertex numbers, in drawing order
};

struct VR_Point {
    int16_t x, y;
};

// Which code renders a frame: the best the processor runs, or the portable code alone (the
// two draw the same pixels).
enum class VrIsa { Best, Portable };

// Sine and cosine of each whole degree, single precision.
extern float SinTab[360];
extern float CosTab[360];

void CosSin(int angle, float* cosine, float* sine);
// Plain floating-point operations; the products and quotients they return are carried in
// double precision, and the callers round where the single-precision results are stored.
inline double FixedMul(float a, float b) { return static_cast<double>(a) * b; }
inline double FixedDiv(float a, float b) { return static_cast<double>(a) / b; }

class VR_Window : public GraphicsWindow {
public:
    static constexpr unsigned char BACKGROUND = 9;

    VR_Window(unsigned x1, unsigned y1, unsigned x2, unsigned y2);
    ~VR_Window() override;

    void draw_self(unsigned x1, unsigned y1, unsigned x2, unsigned y2) override;
    int species() override { return 16; }
    // Loads a model; 1 on success, 0 (and no model) on failure.
    virtual int load_model(const char* name) = 0;

    void clear_model();
    void rotate_X(int degrees);
    void rotate_Y(int degrees);
    void rotate_Z(int degrees);
    void xform_vert(int i);
    void xform_verts();
    void delta_distance(int n) { distance = distance + static_cast<float>(n); }

    void render();
    int backface(int p);
    void set_backface_flag(int on) { backface_flag = on ? 1 : 0; }
    void set_isa(VrIsa i) { isa = i; }
    // New size in cells, the top-left cell staying; refused when it would leave the screen
    // or be empty.
    void resize(unsigned width, unsigned height);

    bool has_model() const { return npolys != -1; }
    int get_nverts() const { return nverts; }
    int get_npolys() const { return npolys; }
    const VR_Vertex& vertex(int i) const { return verts[i]; }
    const VR_Polygon& polygon(int p) const { return polys[p]; }
    VR_Point projection(int i) const { return projected[i]; }
    float get_distance() const { return distance; }
    float get_xscale() const { return xscale; }
    float get_yscale() const { return yscale; }
    int get_backface_flag() const { return backface_flag; }

protected:
    // Called by a loader once verts and polys are in place: the per-vertex render buffers.
    void prepare_model();

    int16_t nverts;
    int16_t npolys;   // -1: no model
    VR_Vertex* verts;
    VR_Polygon* polys;
    VR_Point* projected;
    float distance;
    float xscale;
    float yscale;
    int16_t backface_flag;

private:
    void rotate(int degrees, float VR_Vertex::*a, float VR_Vertex::*b);
    void project_all();
    void link_edges();
    void free_links();
    bool wide() const;
    void clip_line(size_t i);   // line i with clipline
    void draw_lines(size_t n);
    // The same passes in 512-bit vector code, for processors that have it (wide() says so).
    void rotate_wide(float c, float s, int a, int b);
    void find_facing_wide();
    size_t choose_lines_wide();
    bool small_for_tables() const;
    void draw_lines_wide(size_t n);   // plans them too

    // The model's lines, gathered once a load. Polygons of one colour that follow each other
    // form a run, and every line of a run is drawn in its colour: within a run the lines may
    // be drawn in any order, and a line drawn twice may be drawn once. So an edge that two
    // polygons of a run share is one record, a pair, drawn when either of them faces the
    // viewer. The pairs are kept sixteen to a block, as the vector code reads them; the last
    // block is filled up with pairs of no polygon.
    struct PairBlock {
        int32_t a[16], b[16];     // its ends, as the first polygon draws it
        int32_t p1[16], p2[16];   // the two polygons' numbers plus one; p2 0: no second one
        uint32_t color[16];
        uint32_t opposite;        // bit k: pair k's second polygon draws it from b to a
    };
    PairBlock* pair_blocks;
    uint32_t npairs;
    const PairBlock* pairs_end() const { return pair_blocks + (npairs + 15) / 16; }
    size_t choose_lines(const PairBlock* from, const PairBlock* to, size_t n);
    uint8_t* facing;        // per polygon, at its number + 1: it faces the viewer; [0] stays 0
    // Per polygon, sixteen to a block, the three vertices whose turn tells a back face; a
    // polygon of fewer (and the filling of the last block) has vertex 0 three times, which
    // turns neither way.
    struct TurnBlock {
        int32_t v[3][16];
    };
    TurnBlock* turn_blocks;
    // The lines of a frame, with room for every line and for the whole blocks the planners and
    // the vector code write past the last: their two ends as VR_Points, their colours with
    // 0x100 set when an end lies outside the store, and their plans.
    uint64_t* line_ends;    // a | b << 32
    uint32_t* line_color;
    zav_line::LinePlans4* line_plan;   // a block a group of four lines
    zav_line::LinePlans16* wide_plan;  // the vector code's, sixteen lines a block
    // The wide drawing's pixels of one colour so far, as offsets into the store: stored when
    // more than ROOM, with room for one more line of up to LINE pixels.
    static constexpr size_t PIXEL_LIST_ROOM = 4096;
    static constexpr uint16_t PIXEL_LIST_LINE = 1024;
    uint16_t* pixel_list;
    VrIsa isa;
};
