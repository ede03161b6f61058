#pragma once
// Helpers shared by the fuzz targets. Each target defines the libFuzzer entry point
//
//     extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
//
// which takes one input, feeds it to one reader as a damaged file would reach it, and returns 0.
// A crash, a sanitizer report, a leak or a time-out is the finding.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

// The input as text.
inline std::string_view as_text(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// This process's scratch folder under the temporary folder: made at first use, removed with
// everything in it at exit.
const std::filesystem::path& scratch_folder();

// Writes the input to the scratch file of the given name and returns its path: readers that
// take a file name read the input from there.
const std::string& write_input(const std::uint8_t* data, std::size_t size, const std::string& name);

}  // namespace fuzz
