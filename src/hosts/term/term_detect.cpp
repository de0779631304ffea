// Asking the terminal what it shows, reading its replies out of the input, and the choice.
#include "hosts/term/term_detect.h"

#include "hosts/clock_pacer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <poll.h>
#include <unistd.h>

namespace dos::term {

// The protocols for pictures in true pixels, in the order ZAV_TERM_GRAPHICS names them; each
// is defined in its own file (picture_encoder.h). A new one is a file and a name here.
extern const PictureProtocol sixel_protocol, kitty_protocol;
const PictureProtocol* const protocols[] = {&sixel_protocol, &kitty_protocol};

namespace {

constexpr size_t protocol_count = sizeof protocols / sizeof protocols[0];
// The cell size in pixels, then the primary device attributes, which end each round.
constexpr char cell_size_question[] = "\x1b[16t", attributes_question[] = "\x1b[c";

size_t index_of(const PictureProtocol& p) {
    size_t i = 0;
    while (i + 1 < protocol_count && protocols[i] != &p) i++;
    return i;
}

// The replies every terminal gives, whatever it draws: the primary device attributes and the
// cell size.
bool take_terminal_reply(const Token& t, TermReplies& r) {
    if (t.kind != Token::Kind::csi) return false;
    if (t.code == 'c' && t.marker() == '?') {
        r.answered = true;
        return true;
    }
    unsigned v[4];
    if (t.code == 't' && t.numbers(v, 4) == 3 && v[0] == 6) {
        r.cell_h = v[1];
        r.cell_w = v[2];
        return true;
    }
    return false;   // a key's sequence (an arrow, say), unless a protocol's reply
}

}  // namespace

const PictureProtocol* find_protocol(std::string_view name) {
    for (const PictureProtocol* p : protocols)
        if (name == p->name) return p;
    return nullptr;
}

TermReplies::TermReplies() : said(protocol_count) {}
ProtocolReplies& TermReplies::of(const PictureProtocol& p) { return said[index_of(p)]; }
const ProtocolReplies& TermReplies::of(const PictureProtocol& p) const { return said[index_of(p)]; }

Graphic TermReplies::largest_said() const {
    for (const ProtocolReplies& s : said)
        if (s.graphic_w || s.graphic_h) return Graphic{s.graphic_w, s.graphic_h};
    return Graphic{};
}

std::string first_questions() {
    std::string q;
    for (const PictureProtocol* p : protocols) q += p->question;
    return q + cell_size_question + attributes_question;
}

std::string then_questions(const TermReplies& r) {
    std::string q;
    for (size_t i = 0; i < protocol_count; i++)
        if (r.said[i].draws) q += protocols[i]->then_ask;
    return q.empty() ? q : q + attributes_question;
}

bool take_reply(const Token& t, TermReplies& r) {
    bool reply = take_terminal_reply(t, r);
    for (size_t i = 0; i < protocol_count; i++) reply = protocols[i]->take(t, r.said[i]) || reply;
    return reply;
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

// A block mode's name, or "blocks" for the terminal's own: into out.
bool blocks_named(const std::string& want, const TermCaps& caps, Blocks& out) {
    if (want == "blocks") {
        out = default_blocks(caps);
        return true;
    }
    for (Blocks b : all_blocks)
        if (want == block_name(b)) {
            out = b;
            return true;
        }
    return false;
}

// Every value ZAV_TERM_GRAPHICS can have, as a list for a message.
std::string graphics_names() {
    std::string names;
    for (const PictureProtocol* p : protocols) names += std::string(p->name) + ", ";
    names += "blocks";
    for (Blocks b : all_blocks) names += std::string(", ") + block_name(b);
    return names;
}

// The terminal draws p's images with the screen's 256 colours (or does not say how many).
bool shows_screen(const ProtocolReplies& r) {
    return r.draws && (r.colour_registers < 0 || r.colour_registers >= 256);
}

}  // namespace

bool forces_cells(const char* env) {
    Blocks b;
    return env && blocks_named(env, TermCaps{}, b);
}

bool choose_graphics(const char* env, const TermReplies& r, const TermCaps& caps, Graphics& out, std::string& why) {
    out = Graphics{nullptr, default_blocks(caps)};
    if (env && *env) {
        out.pixels = find_protocol(env);
        if (out.pixels || blocks_named(env, caps, out.blocks)) return true;
        why = std::string("ZAV_TERM_GRAPHICS=") + env + " is not one of " + graphics_names();
        return false;
    }
    if (r.cell_w == 0 || r.cell_h == 0) return true;
    for (size_t i = 0; i < protocol_count; i++)
        if (shows_screen(r.said[i]) && (!out.pixels || protocols[i]->preference > out.pixels->preference))
            out.pixels = protocols[i];
    return true;
}

namespace {

bool send_all(int fd, const std::string& s) {
    const char* p = s.data();
    size_t left = s.size();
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
    if (!send_all(fd_out, first_questions())) return r;
    await_answers(fd_in, timeout_ms, r, typed, pending);
    const bool answered = r.answered;
    const std::string then = then_questions(r);
    if (answered && !then.empty() && send_all(fd_out, then)) await_answers(fd_in, timeout_ms, r, typed, pending);
    r.answered = answered;
    typed += pending;
    return r;
}

}  // namespace dos::term
