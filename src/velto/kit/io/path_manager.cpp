/*
 * Computes and serves the GUI layer's folders from one shared record behind a mutex. Each path
 * accessor takes the lock and calls compute, which fills the program, user and product folders on
 * its first run. It then does nothing until reset clears them. set_postfix stores its postfix
 * before calling compute, so the postfix counts only while nothing is computed yet.
 * resource_local_path works on the name and reads the process path without computing it.
 */
#include "velto/kit/io/path_manager.h"

#include "velto/files/paths.h"
#include "velto/kit/text/language.h"
#include "velto/log/log.h"
#include "velto/text/text_utils.h"
#include "velto/time/profile.h"

#include <mutex>

namespace velto::kit {

namespace {

struct Paths {
    std::mutex lock;
    std::string postfix;
    // This field is also the flag compute tests, so all three folders are filled together with it.
    std::string process;  // empty until computed
    std::string user;
    std::string product;
};

Paths& paths()
{
    static Paths instance;
    return instance;
}

LogChannel& path_log()
{
    static LogChannel channel("KitWrapper.PathManager", 4, 0);
    return channel;
}

// Runs with the lock held; nothing happens once the process path is known.
void compute(Paths& p)
{
    if (!p.process.empty())
        return;
    PathBuffer exe;
    module_path(exe);
    const std::string full = exe.str();
    const std::size_t cut = full.find_last_of("/\\");
    // The program folder is the executable path up to and including its last slash or backslash,
    // so "C:\Game\run.exe" gives "C:\Game\"; a path with neither gives "./".
    p.process = cut == std::string::npos ? std::string("./") : full.substr(0, cut + 1);

    p.user = app_data_path().str() + "/";
    // Without a postfix the product path stays empty, and make_path falls back to the program
    // folder.
    if (!p.postfix.empty()) {
        p.product = p.user + p.postfix;
        // A postfix that already ends in '/' gets no second one: "u/" + "Maker/Game" gives
        // "u/Maker/Game/".
        if (p.product.back() != '/')
            p.product += '/';
        create_directories(p.product);
    }

    log_line(path_log(), "Postfix: ") << p.postfix << std::endl;
    log_line(path_log(), "Process path: ") << p.process << std::endl;
    log_line(path_log(), "System's user path: ") << p.user << std::endl;
    log_line(path_log(), "System's product path: ") << p.product << std::endl;
}

template <class Field>
std::string computed(Field field)
{
    Paths& p = paths();
    std::lock_guard<std::mutex> guard(p.lock);
    compute(p);
    // A copy of the field is taken under the lock, so a concurrent reset cannot change it while it
    // is read.
    return p.*field;
}

}  // namespace

void PathManager::set_postfix(const std::string& postfix)
{
    Paths& p = paths();
    std::lock_guard<std::mutex> guard(p.lock);
    p.postfix = postfix;
    compute(p);
}

std::string PathManager::make_path(const std::string& name)
{
    Paths& p = paths();
    std::lock_guard<std::mutex> guard(p.lock);
    compute(p);
    // Both folders end in '/', so "save.dat" becomes the folder followed directly by "save.dat".
    return (p.product.empty() ? p.process : p.product) + name;
}

std::string PathManager::resource_local_path(const std::string& name) { return resource_local_path(name, language()); }

std::string PathManager::resource_local_path(const std::string& name, const std::string& language)
{
    ProfileScope scope("resource_local_path");
    constexpr std::string_view data = "data";
    const std::string lname = to_lower_copy(name);
    std::size_t m = lname.find(data);
    if (m == std::string::npos)
        return name;
    if (m != 0) {
        // Below a program folder that lies in a "data" folder itself, its own "data" is no
        // resource folder: take the first one after it, when there is one. The paths are not
        // computed here, so that a postfix set later still counts.
        std::string process;
        {
            std::lock_guard<std::mutex> guard(paths().lock);
            process = paths().process;
        }
        // With process "/opt/data/game/" and the lower-cased name "/opt/data/game/data/x.png", t
        // is 5 and the search from 9 finds 15, so the result is "data/" + language + "/x.png".
        const std::size_t t = process.rfind(data);
        if (t != std::string::npos) {
            const std::size_t after = lname.find(data, t + data.size());
            if (after != std::string::npos)
                m = after;
        }
    }
    // The rest after "data" keeps its leading separator: "data/" + "de" + "/fonts/a.txt".
    return std::string(data) + "/" + language + lname.substr(m + data.size());
}

std::string PathManager::process_path() { return computed(&Paths::process); }
std::string PathManager::user_path() { return computed(&Paths::user); }
std::string PathManager::product_path() { return computed(&Paths::product); }

std::string PathManager::postfix()
{
    Paths& p = paths();
    std::lock_guard<std::mutex> guard(p.lock);
    // Returns the stored postfix without computing anything.
    return p.postfix;
}

void PathManager::reset()
{
    Paths& p = paths();
    std::lock_guard<std::mutex> guard(p.lock);
    p.postfix.clear();
    // Clearing the process path makes the next accessor run compute again; a product folder
    // already created on disk stays.
    p.process.clear();
    p.user.clear();
    p.product.clear();
}

}  // namespace velto::kit
