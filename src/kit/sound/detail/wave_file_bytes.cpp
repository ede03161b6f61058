#include "kit/sound/detail/wave_file_bytes.h"

#include <cstdio>
#include <fstream>

namespace Kit {

bool ReplaceFile(const std::string& disk_path, const std::string& bytes)
{
    const std::string temporary = disk_path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file)
            return false;
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        file.close();
        if (!file) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), disk_path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace Kit
