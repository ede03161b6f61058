#pragma once
// Helpers shared by the fuzz targets. Each target defines its entry point with FUZZ_TARGET:
//
//     FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
//     {
//         ...
//         return 0;
//     }
//
// which takes one input, feeds it to one reader as a damaged file would reach it, and returns 0.
// A crash, a sanitizer report, a leak or a time-out is the finding.
//
// Every target is linked into one program, petalines_fuzz: the build gives each target's source
// its name (FUZZ_TARGET_NAME, a string), and PETALINES_FUZZ_TARGET names the one a run feeds.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);

// Enters a target into the program's table under its name (FUZZ_TARGET does, at start-up); a
// name entered twice ends the program.
bool add_target(const char* name, Entry entry);

// The target PETALINES_FUZZ_TARGET names. Without one, tells which there are and ends the program.
Entry chosen_target();

// The input as text.
inline std::string_view as_text(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// This process's scratch folder under the temporary folder: made at first use, removed with
// everything in it at exit.
const std::filesystem::path& scratch_folder();

// Writes the input to the scratch file of the given name and returns its path: readers that
// take a file name read the input from there. The copies of earlier inputs set aside beside it
// ("<name>.bad" ...) are removed first.
const std::string& write_input(const std::uint8_t* data, std::size_t size, const std::string& name);

}  // namespace fuzz

// The entry point of the target the source is compiled as (see above).
#define FUZZ_TARGET(...)                                                                                               \
    static int fuzz_target_entry(__VA_ARGS__);                                                                         \
    [[maybe_unused]] static const bool fuzz_target_added = ::fuzz::add_target(FUZZ_TARGET_NAME, fuzz_target_entry);    \
    static int fuzz_target_entry(__VA_ARGS__)
