#pragma once
// Log entries of the object-stream layer.
#include <string_view>

namespace velto::io::stream_log {

// "velto.io" channels.
void error(std::string_view text);
void warning(std::string_view text);
// The default (nameless) error channel.
void default_error(std::string_view text);
// One line of the object trace.
void trace(std::string_view text);

}  // namespace velto::io::stream_log
