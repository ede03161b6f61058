#pragma once
// Documents the application keeps in its program folder (the publisher document, the application
// configuration, the group manager's shipped state). An installed program folder is often
// read-only, so a document there is written only when its content changed, and only when its
// folder can be written; otherwise the write is skipped with one log line.
#include <boost/function.hpp>

#include <string>

namespace velto::kit::detail {

enum class DocumentWrite { unchanged, written, read_only, failed };

// Whether the folder that holds (or would hold) the file can be written: the nearest existing
// folder of its path is tested, as missing ones would be made below it.
bool folder_writable(const std::string& file);

// The file's bytes on the disk; false when it cannot be read.
bool read_disk_file(const std::string& file, std::string& bytes);

// Writes the document through `write` unless the disk file holds `bytes` already. `writable`
// decides whether the file's folder may be written.
DocumentWrite write_if_changed(const std::string& file, const std::string& bytes, const boost::function<bool()>& write,
                               const boost::function<bool(const std::string&)>& writable);

// The log line of a document not written because its folder is read-only.
void log_read_only(const std::string& file);

}  // namespace velto::kit::detail
