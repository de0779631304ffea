// What a model keeps for the faster passes: its lines as records, the vertices whose turn
// tells each back face, and the frame's line arrays with their room. Built once a load, on
// every processor (the records are plain data).
#include "pixel/model_passes.h"

#include <unordered_map>

namespace zav_model {

namespace {

// An edge by its two vertex numbers, the smaller first, whichever way it is drawn.
uint32_t edge_key(uint32_t a, uint32_t b) { return a < b ? (a << 16 | b) : (b << 16 | a); }

// The records, one a pair of polygons of a run that share an edge, else one a polygon's;
// answers how many records of one polygon each edge has.
std::unordered_map<uint32_t, uint32_t> make_pairs(PairBlock* pairs, uint32_t& npairs, const VR_Polygon* polys,
                                                  int npolys, size_t edges) {
    // Per run: the edges seen once so far.
    std::unordered_map<uint32_t, uint32_t> single;
    single.reserve(edges);
    // Over all runs: how many records of one polygon each edge has.
    std::unordered_map<uint32_t, uint32_t> alone;
    alone.reserve(edges);
    for (int p = 0; p < npolys; p++) {
        const VR_Polygon& poly = polys[p];
        if (p > 0 && poly.color != polys[p - 1].color) {
            for (const auto& kept : single) alone[kept.first]++;
            single.clear();
        }
        for (int j = 0; j < poly.count; j++) {
            const uint16_t a = static_cast<uint16_t>(poly.indices[j]);
            const uint16_t b = static_cast<uint16_t>(poly.indices[(j + 1) % poly.count]);
            const uint32_t key = edge_key(a, b);
            const uint16_t number = static_cast<uint16_t>(p + 1);
            auto it = single.find(key);
            if (it != single.end()) {
                PairBlock& block = pairs[it->second / BLOCK];
                const unsigned k = it->second % BLOCK;
                block.p2[k] = number;
                block.opposite |= uint32_t{block.a[k] != a} << k;
                single.erase(it);   // a third polygon with this edge starts a record of its own
            } else {
                single.emplace(key, npairs);
                PairBlock& block = pairs[npairs / BLOCK];
                const unsigned k = npairs++ % BLOCK;
                block.a[k] = a, block.b[k] = b, block.p1[k] = number, block.color[k] = poly.color;
            }
        }
    }
    for (const auto& kept : single) alone[kept.first]++;
    return alone;
}

void give_way(PairBlock* pairs, uint32_t npairs, const std::unordered_map<uint32_t, uint32_t>& alone) {
    // An edge left alone in exactly two runs: the earlier record gives way to the later.
    std::unordered_map<uint32_t, uint32_t> first_alone;
    for (uint32_t r = 0; r < npairs; r++) {
        const PairBlock& block = pairs[r / BLOCK];
        const unsigned k = r % BLOCK;
        if (block.p2[k]) continue;
        const uint32_t key = edge_key(static_cast<uint32_t>(block.a[k]), static_cast<uint32_t>(block.b[k]));
        const auto count = alone.find(key);
        if (count == alone.end() || count->second != 2) continue;
        const auto first = first_alone.find(key);
        if (first == first_alone.end()) {
            first_alone.emplace(key, r);
            continue;
        }
        PairBlock& earlier = pairs[first->second / BLOCK];
        const unsigned e = first->second % BLOCK;
        earlier.p2[e] = block.p1[k];
        earlier.opposite |= uint32_t{earlier.a[e] != block.a[k]} << e;
        earlier.later |= 1u << e;
    }
}

}  // namespace

ModelLines::ModelLines(const VR_Polygon* polys, int npolys) {
    size_t edges = 0;
    for (int p = 0; p < npolys; p++) edges += static_cast<size_t>(polys[p].count);
    // Zeroed: the planners read whole blocks, past the frame's last line.
    const size_t room = room_for(edges);
    line_ends = new uint64_t[room]();
    line_color = new uint32_t[room]();
    plans = new zav_line::LinePlans16[room / BLOCK]();
    const size_t poly_count = static_cast<size_t>(npolys > 0 ? npolys : 0);
    facing = new uint8_t[room_for(poly_count) + FACING_READ]();
    turns = new TurnBlock[whole_blocks(poly_count) + 1]();
    for (int p = 0; p < npolys; p++)
        if (polys[p].count >= 3)
            for (int k = 0; k < 3; k++) turns[p / BLOCK].v[k][p % BLOCK] = polys[p].indices[k];
    pairs = new PairBlock[whole_blocks(edges) + 1]();   // at most one record an edge
    give_way(pairs, npairs, make_pairs(pairs, npairs, polys, npolys, edges));
}

ModelLines::~ModelLines() {
    delete[] line_ends;
    delete[] line_color;
    delete[] plans;
    delete[] facing;
    delete[] turns;
    delete[] pairs;
    delete[] pixel_list;
}

}  // namespace zav_model
