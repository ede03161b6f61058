/*
 * Scans the folder of a path prefix for files named as the prefix's last component, then a decimal
 * number, then ".dmo". It gathers those numbers in a sorted set, may remove the lowest-numbered
 * file, and returns the highest number.
 */
#include "kit/demo/demo_numbers.h"

#include <filesystem>
#include <set>

namespace Kit {

int FindDemoNumber(const std::string& prefix, int keep, bool delete_oldest)
{
    namespace fs = std::filesystem;
    const std::size_t slash = prefix.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? "." : prefix.substr(0, slash + 1);
    const std::string stem = slash == std::string::npos ? prefix : prefix.substr(slash + 1);
    const std::string suffix = ".dmo";

    std::set<int> numbers;
    std::error_code ec;
    // A directory error ends the scan quietly, and the numbers gathered up to then still count.
    for (fs::directory_iterator it(folder.empty() ? "/" : folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= stem.size() + suffix.size() || name.compare(0, stem.size(), stem) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string digits = name.substr(stem.size(), name.size() - stem.size() - suffix.size());
        // Nine digits at most, so std::stoi always fits an int. For example, with stem "rec", the
        // file "rec12.dmo" yields 12.
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        numbers.insert(std::stoi(digits));
    }
    if (numbers.empty())
        return 0;
    if (delete_oldest && static_cast<int>(numbers.size()) >= keep)
        fs::remove(prefix + std::to_string(*numbers.begin()) + suffix, ec);
    // The maximum comes from the scan before any removal.
    return *numbers.rbegin();
}

}  // namespace Kit
