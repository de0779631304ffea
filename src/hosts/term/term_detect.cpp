// Asking the terminal what it shows, and reading its replies out of the input.
#include "hosts/term/term_detect.h"

#include "hosts/clock_pacer.h"
#include "hosts/term/term_pixels.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <poll.h>
#include <unistd.h>

namespace dos::term {

// Kitty's query (a 1 x 1 image, only checked), the cell size, the primary device
// attributes.
const char detect_queries[] = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
                              "\x1b[16t"
                              "\x1b[c";
// The largest sixel image (XTSMGRAPHICS: read the geometry), 256 colour registers asked for
// (the reply says how many there are), the primary device attributes again.
const char sixel_queries[] = "\x1b[?2;1;0S"
                             "\x1b[?1;3;256S"
                             "\x1b[c";

namespace {

// The numbers of a parameter string like "6;20;10", at most n of them.
unsigned numbers(std::string_view s, unsigned* v, unsigned n) {
    unsigned k = 0;
    size_t i = 0;
    while (i < s.size() && k < n) {
        if (s[i] < '0' || s[i] > '9') {
            i++;
            continue;
        }
        unsigned x = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') x = x * 10 + static_cast<unsigned>(s[i++] - '0');
        if (x > 100000) x = 100000;
        v[k++] = x;
    }
    return k;
}

// Kitty's answer to its graphics question (APC G...), whatever it says.
bool take_string_reply(const Token& t, TermReplies& r) {
    if (t.code != '_' || t.params.compare(0, 1, "G") != 0) return false;
    if (t.params.find("i=31") != std::string_view::npos && t.params.find(";OK") != std::string_view::npos) r.kitty = true;
    return true;
}

bool take_csi_reply(const Token& t, TermReplies& r) {
    unsigned v[16];
    const unsigned n = numbers(t.params, v, 16);
    const bool asked = t.marker() == '?';
    if (t.code == 'c' && asked) {   // primary device attributes
        r.answered = true;
        for (unsigned k = 1; k < n; k++)
            if (v[k] == 4) r.sixel = true;
    } else if (t.code == 't' && n == 3 && v[0] == 6) {   // the cell size
        r.cell_h = v[1];
        r.cell_w = v[2];
    } else if (t.code == 'S' && asked && n >= 2 && v[0] == 1) {   // the colour registers
        if (v[1] == 0 && n >= 3) r.colour_registers = static_cast<int>(v[2]);
    } else if (t.code == 'S' && asked && n >= 2 && v[0] == 2) {   // the largest sixel image
        if (v[1] == 0 && n >= 4) r.graphic_w = v[2], r.graphic_h = v[3];
    } else {
        return false;   // a key's sequence (an arrow, say): the keys' decoder takes it
    }
    return true;
}

}  // namespace

bool take_reply(const Token& t, TermReplies& r) {
    if (t.kind == Token::Kind::string) return take_string_reply(t, r);
    if (t.kind == Token::Kind::csi) return take_csi_reply(t, r);
    return false;
}

std::string take_replies(const std::string& bytes, TermReplies& r, std::string& partial) {
    std::string keys;
    partial.clear();
    InputScanner in(InputScanner::reply_sequence);
    in.add(bytes.data(), bytes.size());
    for (Token t = in.next(); t.kind != Token::Kind::none; t = in.next()) {
        if (t.cut) {
            partial = in.rest();   // maybe the start of a reply
            break;
        }
        if (!take_reply(t, r)) keys += t.bytes;
    }
    return keys;
}

namespace {

Graphics graphics_of(Blocks b) {
    switch (b) {
    case Blocks::braille: return Graphics::braille;
    case Blocks::quadrants: return Graphics::quadrants;
    case Blocks::halfblocks: return Graphics::halfblocks;
    case Blocks::sextants: break;
    }
    return Graphics::sextants;
}

}  // namespace

Blocks graphics_blocks(Graphics g, const TermCaps& caps) {
    switch (g) {
    case Graphics::braille: return Blocks::braille;
    case Graphics::sextants: return Blocks::sextants;
    case Graphics::quadrants: return Blocks::quadrants;
    case Graphics::halfblocks: return Blocks::halfblocks;
    case Graphics::sixel:
    case Graphics::kitty: break;
    }
    return default_blocks(caps);
}

bool forces_cells(const char* env) {
    if (!env) return false;
    const std::string want = env;
    if (want == "blocks") return true;
    for (Blocks b : all_blocks)
        if (want == block_name(b)) return true;
    return false;
}

bool choose_graphics(const char* env, const TermReplies& r, const TermCaps& caps, Graphics& out, std::string& why) {
    if (env && *env) {
        const std::string want = env;
        bool known = true;
        if (want == "sixel") out = Graphics::sixel;
        else if (want == "kitty") out = Graphics::kitty;
        else if (want == "blocks") out = graphics_of(default_blocks(caps));
        else {
            known = false;
            for (Blocks b : all_blocks)
                if (want == block_name(b)) out = graphics_of(b), known = true;
        }
        if (!known) {
            why = "ZAV_TERM_GRAPHICS=" + want +
                  " is not one of sixel, kitty, blocks, braille, sextants, quadrants, halfblocks";
            return false;
        }
        return true;
    }
    const bool cells_known = r.cell_w > 0 && r.cell_h > 0;
    if (cells_known && r.kitty) out = Graphics::kitty;
    else if (cells_known && r.sixel && (r.colour_registers < 0 || r.colour_registers >= 256))
        out = Graphics::sixel;
    else out = graphics_of(default_blocks(caps));
    return true;
}

namespace {

bool send_all(int fd, const char* p, size_t left) {
    while (left > 0) {
        const ssize_t w = write(fd, p, left);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        left -= static_cast<size_t>(w);
    }
    return true;
}

// Reads replies into r until the primary device attributes come back or timeout_ms pass.
void await_answers(int fd_in, unsigned timeout_ms, TermReplies& r, std::string& typed, std::string& pending) {
    const uint64_t end = mono_us() + uint64_t{timeout_ms} * 1000u;
    r.answered = false;
    while (!r.answered) {
        const uint64_t now = mono_us();
        if (now >= end) break;
        pollfd pf{fd_in, POLLIN, 0};
        if (poll(&pf, 1, static_cast<int>((end - now + 999) / 1000)) <= 0) continue;
        char buf[512];
        const ssize_t n = read(fd_in, buf, sizeof buf);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            break;
        }
        pending.append(buf, static_cast<size_t>(n));
        std::string rest;
        typed += take_replies(pending, r, rest);
        pending.swap(rest);
    }
}

}  // namespace

TermReplies ask_terminal(int fd_in, int fd_out, unsigned timeout_ms, std::string& typed) {
    TermReplies r;
    std::string pending;
    if (!send_all(fd_out, detect_queries, sizeof detect_queries - 1)) return r;
    await_answers(fd_in, timeout_ms, r, typed, pending);
    const bool answered = r.answered;
    if (answered && r.sixel && send_all(fd_out, sixel_queries, sizeof sixel_queries - 1))
        await_answers(fd_in, timeout_ms, r, typed, pending);
    r.answered = answered;
    typed += pending;
    return r;
}

}  // namespace dos::term
