/*
 * Hands whole-file replacement on the disk to the platform's saved-files function.
 */
#include "kit/sound/detail/wave_file_bytes.h"

#include "platform/saved_files.h"

namespace Kit {

bool ReplaceFile(const std::string& disk_path, const std::string& bytes)
{
    return platform::replace_file(disk_path, bytes);
}

}  // namespace Kit
