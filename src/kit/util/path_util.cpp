/*
 * Path helpers that treat "/" and "\" alike when splitting and resolving text, turn paths to "/"
 * before they reach the disk calls, and find the loaded module that holds a code address.
 * ResolvePath walks the relative name one component at a time against a copy of the base folder,
 * and GetFullPath feeds it the current directory. DeleteFolderTree recurses through the folder
 * search and removes each entry before its folder. FindModuleSectionOffset walks the program
 * headers of the loaded objects through a callback that fills one shared search record.
 */
#include "kit/util/path_util.h"

#include "platform/files/find_file.h"

#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Kit {

namespace {

bool IsSep(char c) { return c == '/' || c == '\\'; }

// Takes the path by value and returns the changed copy, so the caller's text stays as it was;
// every "\" becomes "/" before a path reaches the POSIX calls.
std::string ForwardSlashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

}  // namespace

std::string GetFileDir(const std::string& path, bool withTrailingSlash)
{
    // Either separator counts: a\b/c.txt splits at the "/" (index 3), giving a\b, or a\b/ with the
    // slash kept.
    size_t sep = path.find_last_of("/\\");
    if (sep == std::string::npos)
        return {};
    return path.substr(0, withTrailingSlash ? sep + 1 : sep);
}

std::string GetFileName(const std::string& path, bool noExtension)
{
    size_t sep = path.find_last_of("/\\");
    std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
    if (noExtension) {
        // The dot is looked for only in the name part, so "dir.v2/file" keeps "file", and
        // "archive.tar.gz" loses only ".gz".
        size_t dot = name.rfind('.');
        if (dot != std::string::npos)
            name.erase(dot);
    }
    return name;
}

std::string RemoveTrailingSlash(const std::string& path)
{
    // Removes one separator only: "a//" becomes "a/".
    if (!path.empty() && IsSep(path.back()))
        return path.substr(0, path.size() - 1);
    return path;
}

std::string ResolvePath(const std::string& relativeName, const std::string& baseFolder)
{
    // A ":" as second character marks a name with a drive, which no base can change.
    if (relativeName.size() > 1 && relativeName[1] == ':')
        return relativeName;
    const bool backslash = relativeName.find('\\') != std::string::npos || baseFolder.find('\\') != std::string::npos;
    const char S = backslash ? '\\' : '/';

    std::string drive;
    std::string n = baseFolder;
    // The drive is set aside so the folding below sees only the folder part; it is put back in
    // front of the result.
    if (n.size() > 1 && n[1] == ':') {
        drive = n.substr(0, 2);
        n.erase(0, 2);
    }
    // Every step below relies on n ending in exactly one separator: components are appended with
    // S, and ".." drops that last character before it looks for the previous separator.
    if (!n.empty() && !IsSep(n.back()))
        n += S;

    std::string t = relativeName;
    // Folding stops once the base is used up, and the rest of the name is then appended as it is.
    // With base "/a/x" and name "../b/c.txt": ".." cuts n to "/a/", "b" makes it "/a/b/", and
    // "c.txt" has no separator after it, giving "/a/b/c.txt". With base "a" and name "../../x",
    // the first ".." empties n, so the result is "../x".
    while (!n.empty()) {
        size_t sep = t.find_first_of("/\\");
        if (sep == std::string::npos)
            break;
        std::string c = t.substr(0, sep);
        t.erase(0, sep + 1);
        if (c == "..") {
            std::string body = n.substr(0, n.size() - 1);
            size_t prev = body.find_last_of("/\\");
            std::string last = prev == std::string::npos ? body : body.substr(prev + 1);
            // A base that already climbs, such as "../", has no component to drop, so another ".."
            // is added to it.
            if (last == "..") {
                n += "..";
                n += S;
            } else {
                n = prev == std::string::npos ? std::string() : body.substr(0, prev + 1);
            }
        } else if (c.empty()) {
            // An empty component means the name began with a separator. The base is replaced by a
            // lone separator and the rest of the name is kept unfolded, so "/x/y" gives "/x/y".
            n.assign(1, S);
            break;
        } else if (c != ".") {
            n += c;
            n += S;
        }
    }
    // A drive whose folder was empty or folded away gets a root separator: base "C:" with name "x"
    // gives "C:/x" (or "C:\x" after the conversion below).
    if (!drive.empty() && n.empty())
        n.assign(1, '/');
    std::string result = drive;
    result += n;
    result += t;
    // Every separator is turned to the chosen kind, so a result never mixes "/" and "\".
    std::replace(result.begin(), result.end(), backslash ? '/' : '\\', S);
    return result;
}

std::string GetCurDir()
{
    // A current directory longer than the buffer makes getcwd fail, which gives an empty string.
    std::vector<char> buf(4096);
    if (!::getcwd(buf.data(), buf.size()))
        return {};
    return buf.data();
}

std::string GetFullPath(const std::string& path) { return ResolvePath(path, GetCurDir()); }

void MkDir(const std::string& path)
{
    const std::string p = ForwardSlashes(path);
    // Starts at 1 so a leading "/" does not make an empty prefix. Each prefix that ends before a
    // "/" is created in turn, and failures such as an existing folder are passed over.
    for (size_t i = 1; i < p.size(); ++i)
        if (p[i] == '/')
            ::mkdir(p.substr(0, i).c_str(), 0777);
    if (!p.empty())
        ::mkdir(p.c_str(), 0777);
}

void DeleteFolderTree(const std::string& folder)
{
    // Names shorter than two characters, such as "" or "/", are left alone.
    if (folder.size() < 2)
        return;
    std::string dir = IsSep(folder.back()) ? folder : folder + "/";
    WIN32_FIND_DATAA fd;
    // The search lists every entry, "." and ".." included; those two are skipped so the walk never
    // climbs out of the folder.
    HANDLE h = FindFirstFileA((dir + "*.*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string name = fd.cFileName;
            if (name == "." || name == "..")
                continue;
            std::string full = ForwardSlashes(dir + name);
            // A link to a folder goes as a link: what it points to is not the tree's.
            struct stat entry {};
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && ::lstat(full.c_str(), &entry) == 0 &&
                !S_ISLNK(entry.st_mode))
                DeleteFolderTree(full);
            else
                ::unlink(full.c_str());
        } while (FindNextFileA(h, &fd));
        // rmdir removes only an empty folder, so it runs after the handle is closed and every
        // entry has been handled; its failure is ignored.
        FindClose(h);
    }
    ::rmdir(ForwardSlashes(RemoveTrailingSlash(folder)).c_str());
}

bool FileExists(const std::string& name)
{
    WIN32_FIND_DATAA fd;
    // Only whether the search finds anything matters, and the handle is closed at once.
    HANDLE h = FindFirstFileA(name.c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    FindClose(h);
    return true;
}

void NormalizeResourcePath(std::string& path)
{
    for (char& c : path) {
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
}

namespace {

// Shared by FindModuleSectionOffset and the callback: the address goes in, and the module name,
// segment number and offset come out.
struct ModuleSearch {
    std::uintptr_t address;
    std::string name;
    int section = 0;
    std::uintptr_t offset = 0;
};

// Called once for each loaded object. Returning 1 stops dl_iterate_phdr, which then returns 1;
// returning 0 moves on to the next object.
int VisitModule(dl_phdr_info* info, size_t, void* data)
{
    auto* search = static_cast<ModuleSearch*>(data);
    int number = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD)
            continue;
        // Only loadable segments are counted, so section numbers start at 1 and skip other header
        // types.
        ++number;
        std::uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        // The memory size can be larger than the file size when a segment has zero-filled data, so
        // the larger of the two is used.
        std::uintptr_t length = std::max(ph.p_filesz, ph.p_memsz);
        if (search->address >= start && search->address <= start + length) {
            search->name = info->dlpi_name ? info->dlpi_name : "";
            search->section = number;
            search->offset = search->address - start;
            return 1;
        }
    }
    return 0;
}

}  // namespace

bool FindModuleSectionOffset(const void* address, char* moduleName, std::size_t nameSize, int* section,
                             std::uintptr_t* offset)
{
    ModuleSearch search{reinterpret_cast<std::uintptr_t>(address), {}};
    // A zero result means no loaded segment held the address, and the outputs are left untouched.
    if (!::dl_iterate_phdr(VisitModule, &search))
        return false;
    if (search.name.empty()) {
        // The executable itself is listed without a name.
        char exe[4096];
        // readlink adds no terminator, so the name is built from the byte count it returns.
        ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n <= 0)
            return false;
        search.name.assign(exe, static_cast<size_t>(n));
    }
    if (moduleName && nameSize > 0) {
        // The name is cut so it fits with its terminator: with nameSize 8, at most 7 characters
        // are copied. Null outputs are skipped.
        size_t n = std::min(search.name.size(), nameSize - 1);
        std::memcpy(moduleName, search.name.data(), n);
        moduleName[n] = 0;
    }
    if (section)
        *section = search.section;
    if (offset)
        *offset = search.offset;
    return true;
}

}  // namespace Kit
