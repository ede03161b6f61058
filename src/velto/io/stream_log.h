#pragma once
// Log entries of the object-stream layer.
#include <functional>
#include <string_view>

namespace velto::io::stream_log {

// "velto.io" channels.
void error(std::string_view text);
void warning(std::string_view text);
// The default (nameless) error channel.
void default_error(std::string_view text);
// One line of the object trace.
void trace(std::string_view text);
// Whether a trace line would be written anywhere (the trace log has a file and its gate passes
// messages), so callers build trace text only then.
bool tracing();

// Also hands every entry (but the trace), prefixed as the log prefixes it ("[velto.io] warning: "),
// to the observer; none stops that. For tests, which cannot read a log file that other test
// processes share.
void set_observer(std::function<void(std::string_view entry)> observer);

}  // namespace velto::io::stream_log
