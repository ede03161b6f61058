#pragma once
// Path and folder helpers of the framework. A separator is "/" or "\" in every path given;
// folders are made and removed on the disk with "/".
#include <cstddef>
#include <cstdint>
#include <string>

namespace Kit {

// The part before the last separator (with it when asked); "" without a separator.
std::string GetFileDir(const std::string& path, bool withTrailingSlash = false);
// The part after the last separator; without extension, cut at a last "." inside that part.
std::string GetFileName(const std::string& path, bool noExtension = false);
std::string RemoveTrailingSlash(const std::string& path);
// Resolves a relative name against a base folder, folding "." and ".." while the base lasts;
// the result uses "\" when either path does, else "/". A name with a drive is returned as is.
std::string ResolvePath(const std::string& relativeName, const std::string& baseFolder);
std::string GetCurDir();
std::string GetFullPath(const std::string& path);
// Creates every folder along the path, then the path itself; existing folders are fine.
void MkDir(const std::string& path);
// Deletes the folder with everything in it; failures are passed over.
void DeleteFolderTree(const std::string& folder);
// True when a folder search finds the name (a file or a folder).
bool FileExists(const std::string& name);
// "\" -> "/" and ASCII lower case, in place.
void NormalizeResourcePath(std::string& path);

// The loaded module (executable or shared object) holding the address, the number (from 1) of
// its loaded segment that contains it and the offset within that segment.
bool FindModuleSectionOffset(const void* address, char* moduleName, std::size_t nameSize, int* section,
                             std::uintptr_t* offset);

}  // namespace Kit
