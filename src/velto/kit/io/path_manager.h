#pragma once
// Where the GUI layer keeps its per-user files and finds the localised copy of a resource.
//
// The paths are computed once per process, by the first call that needs them, and logged on the
// channel "KitWrapper.PathManager": the program folder, the user's data folder and the product
// folder (the user's data folder plus the postfix). A postfix set after that first call has no
// effect, so the application sets it during its initialisation before any path is made.
#include <string>

namespace velto::kit {

class PathManager {
public:
    // The product's folder below the user's data folder ("Maker/Game/1"); computes the paths
    // when they are not computed yet.
    static void set_postfix(const std::string& postfix);
    static void set_user_postfix(const std::string& postfix) { set_postfix(postfix); }

    // The name in the product folder, or in the program folder when there is no postfix. No
    // separator is inserted.
    static std::string make_path(const std::string& name);

    // The path of a resource's copy for the current language: the name lower-cased, with the
    // part up to its "data" replaced by "data/" + language ("Data/Fonts/a.txt" becomes
    // "data/de/fonts/a.txt"). When the program folder itself lies below a "data" folder, the
    // "data" after it counts. A name without "data" comes back unchanged.
    static std::string resource_local_path(const std::string& name);
    static std::string resource_local_path(const std::string& name, const std::string& language);
    static std::string get_resource_path(const std::string& name) { return resource_local_path(name); }

    // The computed folders, each ending with "/"; the product path is empty without a postfix.
    static std::string process_path();
    static std::string user_path();
    static std::string product_path();
    static std::string postfix();

    // Forgets the paths and the postfix, so that the next call computes them again (tests).
    static void reset();
};

}  // namespace velto::kit
