/// \file
/// The 3-D model window: a wire-frame model of vertices and polygons, turned about the three
/// axes in whole degrees, projected with perspective and drawn with back faces removed.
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
/// Defined where the 512-bit passes are built; they run where the processor has them.
#define ZAV_VR_WIDE 1
#endif

/// A vertex in model space: x right, y up, z away from the viewer.
struct VR_Vertex {
    float x;   ///< right
    float y;   ///< up
    float z;   ///< away from the viewer
    float w;   ///< 1.0 once loaded; nothing reads it
};

/// A closed outline through count vertices, in one colour.
struct VR_Polygon {
    int16_t count;      ///< number of vertices, at least 1
    uint8_t color;      ///< palette index
    int16_t* indices;   ///< count vertex numbers (0-based), in drawing order
};

/// A projected vertex, in pixels of the window's store (may lie outside it).
struct VR_Point {
    int16_t x;   ///< column
    int16_t y;   ///< row
};

/// Which code renders a frame (the two draw the same pixels).
enum class VrIsa {
    Best,       ///< the best the processor runs
    Portable,   ///< the portable code alone
};

/// Sine of each whole degree 0-359, single precision.
extern float SinTab[360];
/// Cosine of each whole degree 0-359, single precision.
extern float CosTab[360];

/// Cosine and sine of a whole angle in degrees, from the tables; -360 to 359 as they are,
/// other angles brought into range.
void CosSin(int angle, float* cosine, float* sine);
/// a * b. Plain floating-point operations; the products and quotients they return are carried
/// in double precision, and the callers round where the single-precision results are stored.
inline double FixedMul(float a, float b) { return static_cast<double>(a) * b; }
/// a / b, carried in double precision as FixedMul().
inline double FixedDiv(float a, float b) { return static_cast<double>(a) / b; }

/// A pixel window holding a 3-D wire-frame model that it turns in whole degrees, projects
/// with perspective (the eye at z = -distance, the origin at the store's centre) and draws
/// with back faces removed. Abstract: a subclass loads models (PLGWindow reads PLG files).
/// With no model loaded, rotations and projections do nothing and render() leaves the store
/// in BACKGROUND.
class VR_Window : public GraphicsWindow {
public:
    static constexpr unsigned char BACKGROUND = 9;   ///< every frame's background (light blue)

    /// Corners as for GraphicsWindow; no model, distance 5000, back faces removed.
    VR_Window(unsigned x1, unsigned y1, unsigned x2, unsigned y2);
    /// Frees the model; closes the window.
    ~VR_Window() override;

    /// Copies the last rendered frame, as GraphicsWindow::draw_self().
    void draw_self(unsigned x1, unsigned y1, unsigned x2, unsigned y2) override;
    int species() override { return 16; }   ///< 16
    /// Loads a model; 1 on success, 0 (and no model) on failure. A subclass defines it: clear
    /// the model, fill nverts, npolys, verts and polys, call prepare_model(), return 1.
    virtual int load_model(const char* name) = 0;

    /// Free the model; the window then has none. Nothing when it has none.
    void clear_model();
    /// Turn the model about the x axis by whole degrees, in place (the turns accumulate).
    void rotate_X(int degrees);
    /// Turn the model about the y (vertical) axis by whole degrees, in place.
    void rotate_Y(int degrees);
    /// Turn the model about the z axis by whole degrees, in place.
    void rotate_Z(int degrees);
    /// Project vertex i into projection(i); nothing for a number out of range.
    void xform_vert(int i);
    /// Project every vertex.
    void xform_verts();
    /// Add n to the eye's distance: positive moves the model away (smaller), negative nearer.
    void delta_distance(int n) { distance = distance + static_cast<float>(n); }

    /// Draw one frame: the store in BACKGROUND, every front-facing polygon's outline clipped
    /// to the store, then one copy of the whole store to the screen.
    void render();
    /// 1 when polygon p faces away (its first three vertices turn clockwise as the viewer sees
    /// them, x and y only) and back-face removal is on; else 0.
    int backface(int p);
    /// Nonzero: skip back faces (the default); 0: draw every polygon.
    void set_backface_flag(int on) { backface_flag = on ? 1 : 0; }
    /// Pick the code that renders (for tests and benchmarks; both draw the same pixels).
    void set_isa(VrIsa i) { isa = i; }
    /// New size in cells, the top-left cell staying; refused when it would leave the screen
    /// or be empty. Uncovered cells are repainted; the new size shows at the next render().
    void resize(unsigned width, unsigned height);

    bool has_model() const { return npolys != -1; }   ///< whether a model is loaded
    int get_nverts() const { return nverts; }          ///< the model's vertices
    int get_npolys() const { return npolys; }          ///< the model's polygons; -1 with none
    /// Vertex i (0 to get_nverts() - 1) as turned so far.
    const VR_Vertex& vertex(int i) const { return verts[i]; }
    /// Polygon p (0 to get_npolys() - 1).
    const VR_Polygon& polygon(int p) const { return polys[p]; }
    /// Where vertex i was last projected, in store pixels.
    VR_Point projection(int i) const { return projected[i]; }
    float get_distance() const { return distance; }     ///< the eye's distance, 5000 at first
    float get_xscale() const { return xscale; }         ///< 3 * xpixels after a render()
    float get_yscale() const { return yscale; }         ///< -4 * ypixels after a render()
    int get_backface_flag() const { return backface_flag; }   ///< 1: back faces are skipped

protected:
    /// Called by a loader once verts and polys are in place: the per-vertex render buffers.
    void prepare_model();

    int16_t nverts;          ///< number of vertices
    int16_t npolys;          ///< number of polygons; -1: no model
    VR_Vertex* verts;        ///< nverts vertices, new[]-allocated; the window frees them
    VR_Polygon* polys;       ///< npolys polygons, each with its new[]-allocated indices
    VR_Point* projected;     ///< each vertex's projected position
    float distance;          ///< added to every z before the perspective divide
    float xscale;            ///< horizontal projection factor
    float yscale;            ///< vertical projection factor (negative: y up)
    int16_t backface_flag;   ///< 1: back faces are skipped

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
