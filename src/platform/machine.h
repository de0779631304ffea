// What the emulated PC's units share among themselves (not for the library nor the hosts):
// the machine starting up at first use, and the host being let in to read its input.
#pragma once

#include "platform/host.h"

namespace dos {

/// Start the machine if it has not been (the host it boots with attached), let the attached
/// host read its input (Host::service()), and give that host, or nullptr: what every call
/// that reads input does first.
Host* serviced_host();
/// The mouse driver as at power-on: not reset, nothing posted (a host is attached).
void mouse_power_on();

}  // namespace dos
