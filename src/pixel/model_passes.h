// Inside the model window (not installed): what its passes over a frame read and write, the
// room they may use past the last line or polygon, and the table of passes each instruction
// set provides. The reference passes are VR_Window's own (vrwin.cpp); the others live in
// vrwin_sse2.cpp, vrwin_avx2.cpp and vrwin_avx512.cpp.
#pragma once

#include "pixel/isa.h"
#include "pixel/line_step.h"
#include "pixel/vrwin.h"

#include <cstddef>
#include <cstdint>

namespace zav_model {

// Lines and polygons are taken sixteen at a time by the widest code, and every block is read
// and written whole: the arrays have room for the whole block past their last entry.
constexpr size_t BLOCK = 16;
inline size_t whole_blocks(size_t n) { return (n + BLOCK - 1) / BLOCK; }
// Entries for n lines (or polygons): their whole blocks and one block more, which the
// choosers store into (up to 15 entries past the last line) and the planners read.
inline size_t room_for(size_t n) { return (whole_blocks(n) + 1) * BLOCK; }
// The facing bytes are read four at a time from a polygon's own on.
constexpr size_t FACING_READ = 4;
// The widest drawing lists a colour's pixels as offsets: stored when more than this many,
// with room for one more line of up to LIST_LINE pixels and a whole vector of 32 past it.
constexpr size_t LIST_ROOM = 4096;
constexpr unsigned LIST_LINE = 1024;
constexpr size_t LIST_VECTOR = 32;

// Polygons of one colour that follow each other form a run, and every line of a run is drawn
// in its colour: within a run the lines may be drawn in any order, and a line drawn twice
// may be drawn once. So an edge that two polygons of a run share is one record, a pair,
// drawn when either of them faces the viewer. An edge that two polygons of different runs
// share (and no other) is a record for each: the later one's pixels, where it draws them,
// cover the earlier one's, so the earlier is left out when the later is drawn and the two
// give the same pixels (both ends in the store, or both drawn the same way round). The last
// block is filled up with records of no polygon.
struct PairBlock {
    int32_t a[BLOCK], b[BLOCK];     // its ends, as the first polygon draws it
    int32_t p1[BLOCK], p2[BLOCK];   // the two polygons' numbers plus one; p2 0: no second one
    uint32_t color[BLOCK];
    uint32_t opposite;              // bit k: record k's second polygon draws it from b to a
    uint32_t later;                 // bit k: the second polygon is in a later run (see above)
};

// Which records add a line, bit k of each mask for record k, from the same bits of: first
// and second (the record's polygons face the viewer; second 0 when it has none), in (both ends
// lie in the store) and the block's opposite and later. drawn: the line as the first polygon
// draws it, once for both polygons when they draw the same pixels (a pair, or a record that
// gives way to the later one); twice: the reverse line as well, for an edge that the two
// polygons draw in opposite directions and that may clip differently each way. Only the bits
// of the block's records are meaningful.
struct RecordLines {
    unsigned drawn, twice;
};
inline RecordLines record_lines(unsigned first, unsigned second, unsigned in, unsigned opposite, unsigned later) {
    const unsigned same = second & (in | ~opposite);
    return {(first | (same & ~later)) & ~(same & later), second & ~in & opposite & ~later};
}

// Per polygon, the three vertices whose turn tells a back face; a polygon of fewer (and the
// filling of the last block) has vertex 0 three times, which turns neither way.
struct TurnBlock {
    int32_t v[3][BLOCK];
};

// What a model keeps for the fast passes, built once a load.
struct ModelLines {
    PairBlock* pairs = nullptr;
    uint32_t npairs = 0;
    TurnBlock* turns = nullptr;
    uint8_t* facing = nullptr;      // per polygon, at its number + 1; [0] stays 0
    // The lines of a frame: their two ends as VR_Points (a | b << 32), their colours with
    // CLIP set when an end lies outside the store, and their plans.
    uint64_t* line_ends = nullptr;
    uint32_t* line_color = nullptr;
    zav_line::LinePlans16* plans = nullptr;
    uint16_t* pixel_list = nullptr;   // made at the first frame that needs it

    // The box of this frame's projected points, which the passes leave here.
    int points_x0 = 0, points_y0 = 0, points_x1 = -1, points_y1 = -1;
    // The cells the last frame's lines may have reached (c0 > c1: none), the store's damage
    // record and the screen then: while the store is as that frame left it, the next one
    // clears only those cells and copies only them and its own.
    int ink_c0 = 1, ink_r0 = 1, ink_c1 = 0, ink_r1 = 0;
    bool ink_known = false;
    uint32_t store_mark = 0;
    const void* screen = nullptr;

    ModelLines(const VR_Polygon* polys, int npolys);
    ~ModelLines();
    ModelLines(const ModelLines&) = delete;
    ModelLines& operator=(const ModelLines&) = delete;
    const PairBlock* pairs_end() const { return pairs + whole_blocks(npairs); }
};

constexpr uint32_t CLIP = 0x100;

// One frame as the passes see it. The store is already filled with the background.
struct ModelFrame {
    const VR_Vertex* verts;
    int nverts, npolys;
    VR_Point* projected;
    float distance, xscale, yscale;
    bool backface;
    unsigned char* pixels;
    unsigned xpixels, ypixels;
    ModelLines* lines;
};

struct ModelPasses {
    // Slots a and b of each vertex's x, y, z turned by the cosine and sine: a' = a c - b s,
    // b' = a s + b c, each sum carried in double and stored as a float.
    void (*rotate)(VR_Vertex* verts, int n, float c, float s, int a, int b);
    // Project every vertex, find the faces, choose, plan and draw the lines.
    void (*draw)(const ModelFrame& f);
};

// The passes for an instruction set other than the reference; null where none is built.
const ModelPasses* passes_for(Isa isa);

// floor(v) + centre as a signed 16-bit point. Anything past that range (a vertex at or
// behind the eye, or far off to the side) is pinned to its end, and the clipper does the
// rest; 0 / 0 (a vertex in the eye) counts as far off to the left and top.
inline int16_t pixel_of(double v, int centre) {
    if (!(v > -40000.0)) return INT16_MIN;
    if (v >= 40000.0) return INT16_MAX;
    int i = static_cast<int>(v);
    i -= i > v;   // floor, without a call into the maths library
    i += centre;
    return static_cast<int16_t>(i < -32768 ? -32768 : i > 32767 ? 32767 : i);
}

// One vertex's projection: the quotients in single precision (a float quotient is the
// double one rounded, division rounding correctly either way), the products and the half in
// double.
inline VR_Point project(const VR_Vertex& v, float dist, float xs, float ys, int cx, int cy) {
    const float d = v.z + dist;
    const float tx = xs / d;
    const float ty = ys / d;
    return {pixel_of(FixedMul(v.x, tx) + 0.5, cx), pixel_of(FixedMul(v.y, ty) + 0.5, cy)};
}

// The turn of a polygon's first three vertices as seen from the viewer: clockwise (1) is
// a back face.
inline int facing_away(const VR_Vertex* verts, int i0, int i1, int i2) {
    const VR_Vertex& v0 = verts[i0];
    const VR_Vertex& v1 = verts[i1];
    const VR_Vertex& v2 = verts[i2];
    const float ax = v1.x - v0.x, ay = v1.y - v0.y;
    const float bx = v2.x - v0.x, by = v2.y - v0.y;
    const float cross = static_cast<float>(FixedMul(ax, by) - FixedMul(ay, bx));
    return cross < 0 ? 1 : 0;
}

// The SSE2 passes, which the wider sets reuse where they add nothing of their own.
namespace sse2 {
void rotate(VR_Vertex* verts, int n, float c, float s, int a, int b);
void project(const ModelFrame& f);
void find_facing(const ModelFrame& f);
size_t choose_lines(const ModelFrame& f, const PairBlock* from, const PairBlock* to, size_t n);
// Plans the n lines of the frame and draws them: those with an end outside the store
// clipped, the others stepped one by one.
void plan_and_draw(const ModelFrame& f, size_t n);
// The lines of the records of a block from first on whose bits are set in drawn, at n on:
// their ends from a and b (indexed from 0), CLIP where the bit of in is clear. Returns the
// new count.
size_t write_lines(const PairBlock& block, unsigned first, unsigned drawn, unsigned in, const uint32_t* a,
                   const uint32_t* b, uint64_t* line_ends, uint32_t* line_color, size_t n);
// The line from line_ends[i], clipped to the store, drawn in its colour.
void draw_clipped(const ModelFrame& f, size_t i);
// The box of the projected points, into the model's lines.
void bound(const ModelFrame& f);
}  // namespace sse2

namespace avx2 {
// Four vertices at a time (built for AVX2; the caller makes sure the processor has it).
void project(const ModelFrame& f);
}  // namespace avx2

}  // namespace zav_model
