#pragma once
// Redirects resource names below "data/" to the data folder of one language, so that a program
// can ship its data per language: "data/images/logo.png" opens "data/en/images/logo.png" when the
// folder "data/en" exists. The group resource manager passes every file name through the
// localizer installed in it before it opens the file.
#include "resources/resource.h"

#include <string>

namespace velto::kit {

class PathLocalizer : public velto::resources::PathLocalizer {
public:
    // The language's folder is the first of "data/<L>", "data_<L>" and "data-<L>" that exists (in
    // a mounted archive or on the disk); it is decided here once. None: names stay unchanged.
    explicit PathLocalizer(const std::string& language);

    // The first "data/" of the name, and then the first "data\" of the result, become the
    // language's folder + "/" (case-sensitive; anywhere in the name). Only reads the object, so
    // loader threads may call it at any time.
    std::string localize(const std::string& path) override;

    const std::string& language() const { return language_; }
    // Empty when no folder of the language exists.
    const std::string& localized_folder() const { return localized_folder_; }

private:
    std::string language_;
    std::string localized_folder_;
};

}  // namespace velto::kit
