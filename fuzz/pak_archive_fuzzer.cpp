// Pak archives: the input is an archive file, mounted and read entry by entry in every way the
// file functions read.
#include "fuzz_support.h"
#include "kit/pak/pak_interface.h"
#include "kit/pak/pak_test_archive.h"

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    paklib::PakInterface pak;
    pak.AddPakFile(fuzz::write_input(data, size, "input.pak"));
    pak_test::read_everything(pak);
    return 0;
}
