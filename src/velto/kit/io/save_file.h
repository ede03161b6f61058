#pragma once
// Writing a whole file so that a failure never leaves it half-written.
#include <string>
#include <string_view>

namespace velto::kit {

// Writes the bytes to "<name>.tmp", flushes them to the disk and renames that file over the
// named one, creating missing folders first. On failure the old file stays as it was and the
// temporary file is removed.
bool save_file_contents(const std::string& name, std::string_view bytes);

}  // namespace velto::kit
