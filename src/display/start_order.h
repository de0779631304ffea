/// \file
/// The order in which a program of the library starts and ends, told once: every place that
/// takes part points here, by step.
///
/// Before main, by constructor and init_priority (lower is built earlier and destroyed later;
/// these come before every static without one, so any of those may use what they make):
/// 1. The standard descriptors, at the earliest priority a program may use (101,
///    platform/dos.cpp): /dev/null on any of 0, 1 and 2 the program was started without,
///    before anything opens a file, a display or a socket. The check of standard output is
///    registered with exit then, first of all, so that it runs last (step 11).
/// 2. The options, start_order::OPTIONS: a program that reads its own command line (or names
///    its window, dos::set_title) before the screen opens the host does it in a constructor
///    of this priority, which glibc hands argc and argv (demo/main.cpp). The demo also looks
///    for its data files there, so that what it says of them shows before the terminal is
///    taken; a static flag in load_demo_files (demo/demo.cpp) keeps demo_main from looking
///    a second time.
/// 3. The screen, start_order::SCREEN (demo/loop.cpp's myscreen): its constructor sets
///    mode 13h, the first call into the emulated PC.
/// 4. That call boots the emulated PC (made at its first use and never destroyed,
///    platform/dos.cpp) and, with no host attached, asks boot_host() for one. The platform's
///    boot_host() is weak; a program picks its host by linking a strong one as an object
///    file, never from an archive (hosts/select.cpp, tools/zavrec, hosts/web; CMake OBJECT
///    libraries; platform/host.h says why).
/// 5. The host opens there, inside the screen's constructor, and is never deleted. A host
///    that takes the real screen registers an exit hook as it opens (hosts/real_time_host.h),
///    so the hook runs after the destructors of everything whose construction finished
///    later, the screen's included.
/// 6. The manager, start_order::MANAGER (manager/winmgr.cpp's Master_Of_Winds): empty.
///
/// In main: WinManager::init binds the manager to the screen; windows open and close.
///
/// After main returns, in reverse:
/// 7. The statics without a priority (the demo's scene, made at its first use, among them).
/// 8. The manager: takes every window still open out of its stack, and its repaints still
///    reach a live screen.
/// 9. The screen: back to text mode (03h), a call that reaches the host, still there.
/// 10. The host's exit hook gives the real screen back, if the program has not (step 5).
/// 11. Standard output is flushed and checked: a write that failed fails the run (step 1).
#pragma once

/// init_priority values of the long-lived statics (GCC and Clang's attribute).
namespace start_order {

constexpr int OPTIONS = 900;          ///< step 2: a program's own command line, before the screen
constexpr int SCREEN = 1000;          ///< steps 3 and 9: the screen, built first, destroyed last
constexpr int MANAGER = SCREEN + 1;   ///< steps 6 and 8: the manager, after the screen, before it at exit

}  // namespace start_order
