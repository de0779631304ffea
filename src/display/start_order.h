/// \file
/// The order in which the program's long-lived objects are made and unmade: the
/// init_priority of the statics that need one (lower is built earlier and destroyed later).
///
/// - the standard descriptors: at the earliest priority a program may use (101), the platform
///   opens /dev/null on any of 0, 1 and 2 that the program was started without
///   (platform/dos.cpp), before anything can open a file, a display or a socket
/// - the options: start_order::options; a program that reads its own command line before
///   the screen opens the host does it in a constructor of this priority
/// - the emulated PC: made at its first use, never destroyed (platform/dos.cpp)
/// - the host: opened at that first use, inside the screen's constructor, and never
///   destroyed (platform/host.h), so it sees the screen's last mode switch
/// - the screen: start_order::screen; its destructor switches back to text mode after main
///   has returned
/// - the manager: start_order::manager, built after the screen and destroyed before it, so
///   its last repaints still reach a live screen
///
/// The three priorities come before every static without one, so any of those may use them.
#pragma once

/// init_priority values of the long-lived statics (GCC and Clang's attribute).
namespace start_order {

constexpr int options = 900;           ///< a program's own command line, read before the screen
constexpr int screen = 1000;           ///< the screen: built first, destroyed last
constexpr int manager = screen + 1;    ///< the window manager: after the screen, before it at exit

}  // namespace start_order
