/// \file
/// The 3-D model window: a wire-frame model of vertices and polygons, turned about the three
/// axes in whole degrees, projected with perspective and drawn with back faces removed.
#pragma once

#include "pixel/grafwin.h"
#include "pixel/isa.h"

#include <cstdint>

namespace zav_model {
struct ModelLines;
struct ModelPasses;
}  // namespace zav_model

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
    /// The instruction set of this window's passes (default_isa() at first); an unsupported
    /// one is refused (false). Every set draws the same pixels as the reference.
    bool set_isa(Isa i);
    /// The instruction set of this window's passes.
    Isa get_isa() const { return isa; }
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
    /// Whether the last reference render projected vertex i (the faster sets project all,
    /// and say false).
    bool is_projected(int i) const { return isa == Isa::Reference && projected_flags[i] != 0; }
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
    void render_reference();
    void render_passes();

    unsigned char* projected_flags;   // the reference render's: projected this frame
    Isa isa;
    const zav_model::ModelPasses* passes;   // null: the reference
    zav_model::ModelLines* lines;           // what the faster passes keep of the model
};
