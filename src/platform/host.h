/// \file
/// The other side of the emulated PC: what a host (a window, a terminal, a test harness)
/// plugs in to show the frame buffer, sound the speaker and feed keys.
///
/// Call order. The platform works with no host at all (clock stays 0, no key ever waits,
/// delay returns at once). attach() connects one host; from then on every clock(), kbhit(),
/// getch() and delay() of the program first calls Host::service(), from which the host
/// presents the frame buffer and reads its input into the key queue with post_key().
/// set_video_mode() reports each mode change through Host::video_mode_changed(); mode 03h means the program is leaving graphics
/// and the host should give the real screen back.
///
/// Threads. The platform has no lock: every dos:: call (those of platform/dos.h and those
/// below) and every Host call runs on the program's thread, the one that calls the platform.
/// A host may keep threads of its own (a display thread, a terminal painter, an audio
/// callback), but they never call into the platform: they trade with the program's thread
/// through the host's own locked state, and the host posts their keys and takes its copy of
/// the picture from inside its Host calls. Signal handlers likewise touch only the host's own
/// async-signal-safe state.
///
/// Ending the process. A host may end the run when the user asks it to (the window closed) or
/// when no key can ever come (end of input, nobody in front of a window), and only from inside
/// one of its Host calls on the program's thread, with std::exit(status). Exit then runs as
/// it would at the end of main: the static destructors switch the screen back to text mode,
/// which reaches the host as video_mode_changed(0x03) while the host is still inside that
/// call, so the host stops its threads before calling exit and copes with being entered
/// again. A harness that must not run the program any further (the headless host when getch()
/// would wait for ever) says why on stderr and ends with std::_Exit; so does a host whose
/// display is lost under it (the window's X server gone), since its own thread may then be
/// stuck holding locks that exit's hooks would wait for. No thread of a host ever ends the
/// process itself, nor lets a library do so (Xlib's handlers of a lost display call exit()),
/// with one exception: a display lost under locks that the program's thread waits for, where
/// the window host's handler ends the run with _exit after a grace of two seconds.
/// A host that catches a signal gives the real screen back in the handler and then dies of
/// the signal; it never calls exit from a handler.
///
/// Lifetime. The host object belongs to whoever attached it and must outlive its attachment;
/// the platform never deletes it. A host that the program picks (boot_host) lives until the
/// process ends and is never deleted: the screen is a static object, and its destructor, run
/// after main returns, sets text mode and so calls the host. A host that takes the real
/// screen also registers an exit hook as it opens, which gives the screen back if the program
/// has not. The host opens at the first platform call, inside the screen's constructor, so
/// the hook runs after the screen's destructor (display/start_order.h tells the whole order);
/// the window and terminal hosts get both from hosts/real_time_host.h.
///
/// Pacing. A host that runs in real time (a window, a terminal, a page) is paced unless the
/// program asks otherwise with set_paced(false), before or after the host opens: it shows
/// every frame the program draws, one per display refresh, as a PC does when the program
/// waits for the retrace. The wait is the host's, in the key poll that starts a pass of the
/// program's loop (kbhit_called), once the frame buffer has changed since the last picture;
/// so the program's loop is the same in both modes and what it paces by the clock keeps its
/// pace. Unpaced, the program never waits for the display and the host shows what it finds
/// about 70 times a second. A host whose time is virtual ignores it.
///
/// Choosing the host at link time. The first use of the platform with no host attached calls
/// boot_host(). The platform's own definition is weak and returns nullptr; a program picks its
/// host by linking a strong definition (the demo: hosts/select.cpp; the recorder: its main
/// file; the web page: hosts/web/web_host.cpp). That definition must reach the linker as an
/// object file, never inside a static library: the platform's object already defines the
/// symbol (weakly), so nothing is left undefined for the linker to look for in an archive, and
/// a definition there would be silently left out. CMake's OBJECT libraries do this.
#pragma once

#include <cstdint>

namespace dos {

/// What shows the frame buffer, sounds the speaker and feeds keys. Every call comes on the
/// program's thread, from inside a dos:: call.
class Host {
public:
    virtual ~Host() = default;

    /// Monotonic milliseconds, any origin; clock() counts from the value at attach().
    virtual uint64_t now_ms() = 0;
    /// Called first in every clock(), kbhit(), getch() and delay(): present the frame
    /// buffer if due, read input into the key queue with post_key().
    virtual void service() {}
    /// Block for ms milliseconds, servicing meanwhile (delay() comes here).
    virtual void wait_ms(unsigned ms) = 0;
    /// Block until a key is queued, or end the run when none can ever come.
    virtual void wait_key() = 0;
    /// One call for each kbhit() of the program: a frame of its loop.
    virtual void kbhit_called() {}
    /// set_video_mode() was called; 0x03 means give the real screen back.
    virtual void video_mode_changed(uint8_t /*mode*/) {}
};

/// Attach a host (nullptr detaches); the host is not owned. clock() counts from now, the
/// host hears the current video mode at once, and the mouse driver is as at power-on (not
/// reset: the program resets it for the new host's pointing device).
void attach(Host* host);
/// The host attached now, or nullptr.
Host* attached_host();

/// The most key codes the queue holds: a second's worth and more of keys taken one a frame.
/// A host holds what comes beyond it in its own input (the terminal's buffer, say) until
/// there is room, so that a flood of input neither fills memory nor drops keys typed.
constexpr unsigned key_queue_limit = 128;
/// Queue one key code (its low 8 bits); an extended key is two calls, 0 then the scan code.
/// With the queue full the key is dropped, both codes of an extended key together.
void post_key(int code);
/// Whether a key code waits in the queue.
bool key_queued();
/// How many key codes wait in the queue.
unsigned keys_queued();
/// Drop every queued key code.
void clear_keys();

/// The mouse, the host's side (the program's is platform/mouse.h). A host with a pointing
/// device posts what it does with post_mouse(), from inside its Host calls on the program's
/// thread (service() is the place), once for each move or change of buttons it reads, in the
/// order they came; it may post from the start, since the driver takes no notice until the
/// program resets it. A host shows the pointer, as a hardware cursor, where mouse_pointer()
/// says and only while it says shown; it draws it over its picture of the frame buffer and
/// never into the frame buffer. Until the program first resets the mouse (mouse_pointer()
/// .reset) a host need not read its pointing device at all: a terminal switches on mouse
/// reporting only then, so a program that never asks for the mouse changes nothing.

/// Post the pointing device's state: the position in picture pixels (x 0-319, y 0-199; a
/// position outside is taken to the nearest edge) and the buttons held (MouseButton bits; bits
/// above them are ignored). The driver's position becomes (2x, y), kept within its limits,
/// only when the position posted differs from the last one posted, so that posting the same
/// place again does not undo the program's mouse_set_position(). Each button that goes down
/// counts a press, each that goes up a release, at the driver's position after the move.
void post_mouse(int x_pixel, int y_pixel, int buttons);

/// What a host shows of the mouse.
struct MousePointer {
    bool reset = false;   ///< the program has reset the mouse at least once
    bool shown = false;   ///< the pointer is to be shown (its show count is 0)
    int x = 0;            ///< the pointer's tip, in picture pixels: 0-319
    int y = 0;            ///< 0-199
};
/// The same pointer, shown the same.
inline bool operator==(const MousePointer& a, const MousePointer& b) {
    return a.reset == b.reset && a.shown == b.shown && a.x == b.x && a.y == b.y;
}
/// Not the same pointer, or not shown the same.
inline bool operator!=(const MousePointer& a, const MousePointer& b) { return !(a == b); }
/// The pointer as the host should show it now.
MousePointer mouse_pointer();

/// Turn pacing on (the default) or off (see above); a host that runs in real time reads it at
/// each key poll, so it may change at any time.
void set_paced(bool paced);
/// Whether the program wants its host paced.
bool paced();
/// The pictures a second a paced host shows: the program's loop then makes that many passes
/// a second, as on a display of that refresh (slower than 70 makes the model turn slower). 0,
/// the default, is the display's own refresh: 70 a second in mode 13h. A host that runs in
/// real time reads it at each key poll; the page keeps the browser's frames.
void set_pace_fps(unsigned fps);
/// The rate set_pace_fps() gave, or 0.
unsigned pace_fps();

/// The name the program goes by on the real screen, which a host shows where it has a place
/// for one (the window's title). "ZAV" unless the program says otherwise, before the first
/// platform call (in practice: before the screen is built), since a host reads it as it opens.
void set_title(const char* title);
/// The name set_title() gave, or "ZAV".
const char* title();

/// Called at the first use of the platform when no host has been attached yet. The default
/// (weak) one attaches nothing; a program links a definition that picks its host (see above).
Host* boot_host();

}  // namespace dos
