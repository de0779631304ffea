// The PLG loader: header, vertex lines and polygon lines, read a line at a time, with every
// count and vertex number checked before the model replaces anything.
#include "pixel/plgwin.h"

#include "platform/dos.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

const unsigned char colortab16[16] = {0, 4, 5, 12, 6, 14, 14, 10, 2, 9, 9, 1, 13, 12, 8, 15};

char* get_next_line(char* buffer, int size, FILE* file) {
    char* got;
    do {
        got = std::fgets(buffer, size, file);
        // Files written on DOS end their lines in CR LF, which its text mode read as one
        // newline: an empty such line is an empty line here too.
    } while (got && (buffer[0] == '#' || buffer[0] == '\n' || (buffer[0] == '\r' && buffer[1] == '\n')));
    return got;
}

namespace {

constexpr int LINE_SIZE = 256;

// The scanners below take what scanf's %d, %f and %x take (white space first, a sign, then
// digits), but say when nothing was read or the number does not fit, instead of leaving
// the value undefined.
bool read_int(const char*& p, long& value) {
    char* end;
    errno = 0;
    value = std::strtol(p, &end, 10);
    if (end == p || errno == ERANGE) return false;
    p = end;
    return true;
}

bool read_float(const char*& p, float& value) {
    char* end;
    value = std::strtof(p, &end);
    if (end == p) return false;
    p = end;
    return true;
}

// "0x" in the first column then hexadecimal, as the format has it; also 0X, a decimal
// colour and white space before it, as files in the wild have them.
bool read_color(const char*& p, unsigned long& value) {
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\v' || *p == '\f') p++;
    int base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    char* end;
    value = std::strtoul(p, &end, base);
    if (end == p) return false;
    p = end;
    return true;
}

struct Model {
    std::vector<VR_Vertex> verts;
    std::vector<uint8_t> colors;
    std::vector<std::vector<int16_t>> indices;
};

bool parse_model(FILE* file, Model& m) {
    char line[LINE_SIZE];
    if (!get_next_line(line, LINE_SIZE, file)) return false;

    // Header: an object name (not used, of any length), the two counts, anything after.
    const char* p = line;
    while (*p && std::strchr(" \t\r\n\v\f", *p)) p++;
    if (!*p) return false;
    while (*p && !std::strchr(" \t\r\n\v\f", *p)) p++;
    long nverts, npolys;
    if (!read_int(p, nverts) || !read_int(p, npolys)) return false;
    if (nverts < 0 || nverts > PLGWindow::MAX_VERTS || npolys < 0 || npolys > PLGWindow::MAX_POLYS)
        return false;

    m.verts.resize(nverts);
    for (long i = 0; i < nverts; i++) {
        if (!get_next_line(line, LINE_SIZE, file)) return false;
        p = line;
        VR_Vertex& v = m.verts[i];
        if (!read_float(p, v.x) || !read_float(p, v.y) || !read_float(p, v.z)) return false;
        v.w = 1.0f;
    }

    m.colors.resize(npolys);
    m.indices.resize(npolys);
    for (long k = 0; k < npolys; k++) {
        if (!get_next_line(line, LINE_SIZE, file)) return false;
        p = line;
        unsigned long color;
        long count;
        if (!read_color(p, color) || !read_int(p, count)) return false;
        // A vertex number takes at least two characters of the line: the count cannot be
        // larger than that allows.
        if (count < 1 || count > LINE_SIZE / 2) return false;
        m.colors[k] = colortab16[(color & 0x0F00) >> 8];
        std::vector<int16_t>& idx = m.indices[k];
        idx.resize(count);
        for (long j = 0; j < count; j++) {
            long v;
            if (!read_int(p, v) || v < 0 || v >= nverts) return false;
            idx[j] = static_cast<int16_t>(v);
        }
    }
    return true;
}

}  // namespace

PLGWindow::PLGWindow(unsigned ax1, unsigned ay1, unsigned ax2, unsigned ay2)
    : VR_Window(ax1, ay1, ax2, ay2) {}

void PLGWindow::draw_self(unsigned l, unsigned t, unsigned r, unsigned b) {
    GraphicsWindow::draw_self(l, t, r, b);
}

int PLGWindow::load_model(const char* name) {
    clear_model();
    FILE* file = dos::open_file(name);
    if (!file) return 0;
    const int ok = load_stream(file);
    std::fclose(file);
    return ok;
}

int PLGWindow::load_stream(FILE* file) {
    clear_model();
    Model m;
    if (!parse_model(file, m)) return 0;

    nverts = static_cast<int16_t>(m.verts.size());
    verts = new VR_Vertex[nverts > 0 ? nverts : 1];
    std::copy(m.verts.begin(), m.verts.end(), verts);
    const size_t n = m.indices.size();
    polys = new VR_Polygon[n > 0 ? n : 1];
    for (size_t k = 0; k < n; k++) {
        VR_Polygon& poly = polys[k];
        poly.count = static_cast<int16_t>(m.indices[k].size());
        poly.color = m.colors[k];
        poly.indices = new int16_t[poly.count];
        std::copy(m.indices[k].begin(), m.indices[k].end(), poly.indices);
    }
    npolys = static_cast<int16_t>(n);
    prepare_model();
    return 1;
}
