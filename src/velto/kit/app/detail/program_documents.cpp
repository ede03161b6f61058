/*
 * Helpers for writing documents in the program folder. write_if_changed compares the disk file
 * with the new bytes, reading the file only when the sizes match. Only then does it ask the
 * caller's writable test, and it logs once through log_read_only when that test refuses.
 * folder_writable is one such writable test, and read_disk_file is the reader the comparison uses.
 */
#include "velto/kit/app/detail/program_documents.h"

#include "velto/log/log.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace velto::kit::detail {

bool folder_writable(const std::string& file)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path folder = fs::absolute(fs::path(file), error).parent_path();
    if (error)
        return false;
    // Climbs to the nearest existing ancestor, and the root is its own parent, so the loop stops
    // there. For "/opt/app/data/grm.dat" with only "/opt/app" present, "/opt/app" is the folder
    // tested.
    while (!folder.empty() && !fs::exists(folder, error)) {
        if (folder == folder.parent_path())
            break;
        folder = folder.parent_path();
    }
    return !folder.empty() && access(folder.c_str(), W_OK) == 0;
}

bool read_disk_file(const std::string& file, std::string& bytes)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A read that ends at end of file sets eofbit and failbit but not badbit, so only a real read
    // error gives false.
    return !in.bad();
}

void log_read_only(const std::string& file)
{
    log_line(warning_log, "The program folder is read-only; not written: ") << file << std::endl;
}

DocumentWrite write_if_changed(const std::string& file, const std::string& bytes, const boost::function<bool()>& write,
                               const boost::function<bool(const std::string&)>& writable)
{
    // Only a file of the same size can hold the same bytes: another (of any size) is not read.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    std::string present;
    if (!error && size == bytes.size() && read_disk_file(file, present) && present == bytes)
        return DocumentWrite::unchanged;
    if (!writable(file)) {
        log_read_only(file);
        return DocumentWrite::read_only;
    }
    return write() ? DocumentWrite::written : DocumentWrite::failed;
}

}  // namespace velto::kit::detail
