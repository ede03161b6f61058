/*
 * Loads shared libraries with dlopen, resolving every symbol at load and keeping them local to the
 * handle. It looks symbols up with dlsym and unloads with dlclose. Bare names are widened to
 * "lib<name>.so" and tried beside the program before the loader's own search.
 */
#include "platform/win32/process/library.h"

#include "platform/folders.h"

#include <dlfcn.h>

#include <string>

namespace {

void* open(const std::string& file) { return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL); }

bool is_bare(const std::string& name)
{
    // "tool" is bare and "tool.so" is not; "libx.so.1" has no ".so" ending, so it is bare and
    // becomes "liblibx.so.1.so".
    const bool has_suffix = name.size() >= 3 && name.compare(name.size() - 3, 3, ".so") == 0;
    return name.find('/') == std::string::npos && !has_suffix;
}

}  // namespace

HMODULE LoadLibraryA(LPCSTR name)
{
    if (!name || !*name)
        return nullptr;
    const std::string given = name;
    if (!is_bare(given))
        return static_cast<HMODULE>(open(given));
    const std::string file = "lib" + given + ".so";
    const std::string program = platform::module_path();
    // The program's folder is its path up to and including the last '/'.
    const auto slash = program.rfind('/');
    if (slash != std::string::npos)
        if (void* handle = open(program.substr(0, slash + 1) + file))
            return static_cast<HMODULE>(handle);
    // The loader's own search is used when the program path has no '/' or the copy beside it fails
    // to load.
    return static_cast<HMODULE>(open(file));
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    if (!module || !name)
        return nullptr;
    return reinterpret_cast<FARPROC>(dlsym(module, name));
}

BOOL FreeLibrary(HMODULE module)
{
    if (!module)
        return FALSE;
    // dlclose returns 0 on success.
    return dlclose(module) == 0 ? TRUE : FALSE;
}
