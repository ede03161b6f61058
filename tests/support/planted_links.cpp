/*
 * Plants symbolic links at given names, each aimed at its own victim file, and later checks that
 * no victim changed. A to_file victim is written with known bytes when planted. A dangling one
 * stays absent and is kept with empty bytes, which is how untouched() tells the two kinds apart.
 */
#include "support/planted_links.h"

#include "support/temp_dir.h"

#include <system_error>

namespace test_support {

// Absolute, because a link's relative target would be read from the link's own folder, not from
// here.
PlantedLinks::PlantedLinks(std::filesystem::path victims) : victims_(std::filesystem::absolute(victims))
{
    std::filesystem::create_directories(victims_);
}

void PlantedLinks::plant(const std::string& at, LinkKind kind)
{
    // The count so far numbers the victim: the third plant makes victim2.txt, whose bytes end in
    // 2.
    const std::string number = std::to_string(planted_.size());
    Victim victim{victims_ / ("victim" + number + ".txt"), {}};
    if (kind == LinkKind::to_file) {
        victim.bytes = "the victim's own bytes " + number;
        write_file(victim.path.string(), victim.bytes);
    }
    const std::filesystem::path link(at);
    if (link.has_parent_path())
        std::filesystem::create_directories(link.parent_path());
    std::filesystem::create_symlink(victim.path, link);
    planted_.push_back(std::move(victim));
}

::testing::AssertionResult PlantedLinks::untouched() const
{
    for (const Victim& victim : planted_) {
        std::error_code error;
        const bool there = std::filesystem::exists(std::filesystem::symlink_status(victim.path, error));
        if (victim.bytes.empty()) {
            if (there)
                return ::testing::AssertionFailure() << victim.path << " was made through a link";
            continue;
        }
        if (!there)
            return ::testing::AssertionFailure() << victim.path << " is gone";
        const std::string bytes = read_file(victim.path.string());
        if (bytes != victim.bytes)
            return ::testing::AssertionFailure()
                   << victim.path << " was written through a link: " << bytes.size() << " bytes";
    }
    return ::testing::AssertionSuccess();
}

const char* link_kind_name(LinkKind kind) { return kind == LinkKind::to_file ? "link to a file" : "dangling link"; }

}  // namespace test_support
