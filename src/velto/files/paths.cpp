/*
 * Builds and inspects paths for the file layer. Platform folders are copied into fixed
 * PathBuffers, split_path cuts a path into folder, stem and extension views without copying, and
 * create_directories and remove_tree walk folders one component or entry at a time.
 * open_with_fallback chains these: it splits the requested name and then tries candidate folders
 * in turn through open_in_folder. That routine moves an existing output file aside as a .prev copy
 * before rewriting it, and for writing falls back to numbered unique names.
 */
#include "velto/files/paths.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "velto/files/file.h"
#include "velto/log/log.h"

#include <string>
#include <vector>

namespace velto {

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

// Returns 0 and leaves the buffer empty when the text exceeds the capacity, because clear runs
// first and assign refuses overlong text.
std::int32_t fill(PathBuffer& buffer, const std::string& text)
{
    buffer.clear();
    if (!buffer.assign(text))
        return 0;
    return static_cast<std::int32_t>(buffer.size());
}

}  // namespace

std::int32_t temp_path(PathBuffer& buffer) { return fill(buffer, platform::temp_folder()); }

std::int32_t module_path(PathBuffer& buffer) { return fill(buffer, platform::module_path()); }

PathBuffer short_path(const WPathBuffer& wide)
{
    std::string narrow;
    // Each UTF-16 unit, or surrogate pair combined into one code point, is converted on its own
    // through wide_to_multibyte, and a unit that yields nothing is skipped.
    for (const char16_t* p = wide.begin(); p != wide.end(); ++p) {
        char32_t c = *p;
        if (c >= 0xD800 && c <= 0xDBFF && p + 1 != wide.end() && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        }
        std::wstring one(1, static_cast<wchar_t>(c));
        std::string bytes;
        if (wide_to_multibyte(one.c_str(), 1, bytes) > 0)
            narrow += bytes;
    }
    PathBuffer result;
    // If the UTF-8 text exceeds the capacity, assign refuses it and the returned buffer is empty.
    result.assign(narrow);
    return result;
}

PathBuffer special_folder_path(int csidl)
{
    PathBuffer result;
    result.assign(platform::special_folder(csidl));
    return result;
}

PathBuffer app_data_path() { return special_folder_path(platform::csidl_appdata); }

SplitPath split_path(const char* begin, const char* end)
{
    // name starts after the last separator of either kind, and folder omits that separator.
    // Example: "a/b/c.tar.gz" gives folder "a/b", stem "c.tar" and extension ".gz". ".cfg" gives
    // an empty stem and extension ".cfg".
    const char* name = begin;
    for (const char* p = begin; p != end; ++p)
        if (is_separator(*p))
            name = p + 1;
    SplitPath parts;
    parts.folder = name == begin ? std::string_view()
                                 : std::string_view(begin, static_cast<std::size_t>(name - 1 - begin));
    const char* dot = end;
    for (const char* p = name; p != end; ++p)
        if (*p == '.')
            dot = p;
    parts.stem = std::string_view(name, static_cast<std::size_t>(dot - name));
    parts.extension = std::string_view(dot, static_cast<std::size_t>(end - dot));
    return parts;
}

SplitPath split_path(std::string_view path) { return split_path(path.data(), path.data() + path.size()); }

bool create_directories(std::string_view path)
{
    // Only the folder part counts: everything up to the last separator.
    std::size_t last = path.find_last_of("/\\");
    // No separator means a bare file name, so there is nothing to create.
    if (last == std::string_view::npos)
        return true;
    std::string_view folder = path.substr(0, last + 1);

    std::string result;
    std::size_t pos = 0;
    // For "//srv/share/d/f.txt" the result starts as "//srv", and then "//srv/share" and
    // "//srv/share/d" are checked or created. A single leading separator starts from "/".
    if (folder.size() > 2 && is_separator(folder[0]) && is_separator(folder[1])) {
        // "//server": the server name is not a folder to create.
        std::size_t next = folder.find_first_of("/\\", 2);
        result.assign(2, '/');
        result += folder.substr(2, next - 2);
        pos = next;
    } else if (is_separator(folder[0])) {
        result.push_back('/');
        pos = 1;
    }
    while (pos < folder.size()) {
        std::size_t next = folder.find_first_of("/\\", pos);
        if (next == std::string_view::npos)
            next = folder.size();
        std::string_view component = folder.substr(pos, next - pos);
        pos = next + 1;
        // Empty components from doubled separators are skipped.
        if (component.empty())
            continue;
        if (!result.empty() && result.back() != '/')
            result += '/';
        result += component;
        // "." and ".." are appended to the path but never created.
        if (component == "." || component == "..")
            continue;
        // Existing folders are passed over, and the first creation that fails stops the walk with
        // false.
        if (!platform::path_exists(result.c_str()) && !platform::create_directory(result.c_str()))
            return false;
    }
    return true;
}

bool create_directories(const char* path) { return path && create_directories(std::string_view(path)); }

bool remove_tree(const char* path)
{
    if (!path || !*path)
        return false;
    std::string root = path;
    // A trailing separator is dropped so that entries join as root + "/" + name.
    if (is_separator(root.back()))
        root.pop_back();
    if (root.empty())
        return false;
    std::vector<platform::DirectoryEntry> entries;
    if (!platform::list_directory(root.c_str(), entries))
        return false;
    bool all_deleted = true;
    for (const platform::DirectoryEntry& entry : entries) {
        if (entry.name == "." || entry.name == "..")
            continue;
        std::string full = root + "/" + entry.name;
        if (entry.is_directory) {
            // Subfolders are emptied and removed recursively before their parent.
            remove_tree(full.c_str());
        } else {
            // The read-only flag is cleared first so the delete can succeed.
            if (entry.read_only)
                platform::make_writable(full.c_str());
            if (!platform::delete_file(full.c_str()))
                all_deleted = false;
        }
    }
    // The folder itself is removed only when every file at this level was deleted.
    return all_deleted && platform::remove_directory(root.c_str());
}

// ---- Opening with fall-back folders ------------------------------------------------------------

namespace {

std::string to_base36(unsigned n)
{
    const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string text;
    // Digits are prepended, most significant last: 1 gives "1", 36 gives "10" and 37 gives "11".
    do {
        text.insert(text.begin(), digits[n % 36]);
        n /= 36;
    } while (n);
    return text;
}

bool open_unique(File& file, const std::string& folder, std::string_view stem, std::string_view extension, int mode)
{
    // Counters 1 to 101 give names from stem_1 to stem_2t. A retry notice is logged before every
    // attempt after the first.
    for (unsigned counter = 1; counter <= 101; ++counter) {
        if (counter > 1)
            log_line(message_log, "can't create unique file, trying again") << std::endl;
        std::string name = folder;
        name += stem;
        name += '_';
        name += to_base36(counter);
        name += extension;
        if (file.open(name.c_str(), mode))
            return true;
    }
    return false;
}

bool open_in_folder(File& file, std::string folder, std::string_view stem, std::string_view extension, int mode)
{
    // An empty folder stays empty, so the name is then relative.
    if (!folder.empty() && !is_separator(folder.back()))
        folder += '/';
    std::string name = folder;
    name += stem;
    name += extension;
    // The file of a copy that is still running keeps its previous run too: this copy takes a
    // unique name below instead.
    if ((mode & (AbstractFile::out | AbstractFile::trunc)) && platform::path_exists(name.c_str()) &&
        !platform::is_directory(name.c_str()) && !platform::held_by_writer(name.c_str())) {
        // Any mode with out or trunc, including in | out, moves the file aside. An old .prev copy
        // is deleted, and then for example "run.log" becomes "run.prev.log". Neither result is
        // checked.
        std::string previous = folder;
        previous += stem;
        previous += ".prev";
        previous += extension;
        platform::delete_file(previous.c_str());
        platform::move_file(name.c_str(), previous.c_str());
    }
    if (file.open(name.c_str(), mode))
        return true;
    // Readers never fall back to unique names, so a missing input stays missing.
    if (mode & AbstractFile::in)
        return false;
    return open_unique(file, folder, stem, extension, mode);
}

}  // namespace

std::string fallback_folder()
{
    PathBuffer data = app_data_path();
    if (data.empty())
        return {};
    return data.str() + "/Veltomark/Petalines/";
}

bool open_with_fallback(File& file, const char* name, int mode)
{
    if (file.is_open() || !name)
        return false;
    SplitPath parts = split_path(name);
    bool reading = (mode & AbstractFile::in) != 0;

    // A name with its own folder, or a rooted one like "/x.log", is tried there first. When
    // reading, the outcome there is final.
    if (!parts.folder.empty() || is_separator(name[0])) {
        std::string folder = parts.folder.empty() ? std::string("/") : std::string(parts.folder);
        if (open_in_folder(file, folder, parts.stem, parts.extension, mode) || reading)
            return file.is_open();
    }

    PathBuffer exe;
    if (module_path(exe) > 0) {
        std::string folder(split_path(exe.view()).folder);
        // split_path drops the trailing separator from the executable's folder, so "/" is added
        // back.
        if (open_in_folder(file, folder + "/", parts.stem, parts.extension, mode) || reading)
            return file.is_open();
    }

    std::string data = fallback_folder();
    if (!data.empty()) {
        // The fallback folder ends with "/", so the whole folder path is created.
        create_directories(data);
        if (open_in_folder(file, data, parts.stem, parts.extension, mode))
            return true;
    }

    PathBuffer temp;
    if (temp_path(temp) > 0 && open_in_folder(file, temp.str(), parts.stem, parts.extension, mode))
        return true;

    // The current folder is the last resort.
    return open_in_folder(file, "./", parts.stem, parts.extension, mode);
}

std::int64_t performance_frequency()
{
    // Read once on the first call and cached in a static.
    static const std::int64_t frequency = platform::performance_counter_frequency;
    return frequency;
}

}  // namespace velto
