#pragma once
// The device layer's log "d3d.log": every step of start-up, device creation, reset and release.
#include "velto/log/log.h"

namespace velto::g::d3d {

// One line on the "d3d.log" channel, printf-formatted into 1024 bytes; a longer text is
// replaced by "too long message".
void d3d_log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The channel behind d3d_log, and the two texture channels ("d3d_texture.log",
// "d3d_texture_errs.log") that nothing writes yet.
velto::LogChannel& d3d_log_channel();
velto::LogChannel& d3d_texture_log_channel();
velto::LogChannel& d3d_texture_error_log_channel();

}  // namespace velto::g::d3d
