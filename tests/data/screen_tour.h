#pragma once
// The whole game over the shipped data set, headless, in the language "xml/language_id.xml" names:
// the program folder holds a copy of the shipped documents with that language chosen and the
// shipped art, the game starts as the program starts it (logo, loading, main menu) and the tour
// walks it from screen to screen. What every step leaves behind is checked by the caller: the log
// lines that report a file or resource not found or not loaded, and the texts the screens looked
// up that the language document lacks (the debug switch "create_path_in_language_xml" makes every
// such look-up add the path to the document, so the paths the document gained are the misses).
#include "data/current_folder.h"
#include "imagelib/image_lib.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/widgets/widget_manager.h"
#include "petalines/app/data_paths.h"
#include "petalines/app/game_app_fixture.h"
#include "petalines/app/start_up.h"
#include "petalines/play/level_kinds_operations.h"
#include "petalines/play/play_services.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/text/language_text.h"
#include "velto/log_capture.h"

#include <boost/core/demangle.hpp>
#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace data_test {

// Every element and attribute path of a text document ("root/menu", "root/menu/@title").
inline void collect_text_paths(const pugi::xml_node& node, const std::string& path, std::set<std::string>& out)
{
    out.insert(path);
    for (const pugi::xml_attribute& attribute : node.attributes())
        out.insert(path + "/@" + attribute.name());
    for (const pugi::xml_node& child : node.children())
        if (child.type() == pugi::node_element)
            collect_text_paths(child, path + "/" + child.name(), out);
}

inline std::set<std::string> text_paths(const pugi::xml_node& document_root)
{
    std::set<std::string> out;
    for (const pugi::xml_node& child : document_root.children())
        if (child.type() == pugi::node_element)
            collect_text_paths(child, child.name(), out);
    return out;
}

// The log lines that tell of something the data set lacks or could not give.
inline std::vector<std::string> load_problems(const std::string& log)
{
    static const char* const marks[] = {"not found", "Not found", "Cannot",       "cannot",    "Can't",
                                        "can't",     "failed to", "Failed to",    "No such",   "missing",
                                        "Missing",   "error",     "Error",        "exception", "Exception",
                                        "invalid",   "Invalid",   "No main menu", "stopped"};
    std::vector<std::string> out;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        for (const char* mark : marks)
            if (line.find(mark) != std::string::npos) {
                out.push_back(line);
                break;
            }
    return out;
}

// The running game of one language, with what each step of the tour left behind.
class ScreenTour {
public:
    // `program` is an empty program folder; `lang` goes into its "xml/language_id.xml". The copy of
    // the language's text document may be edited before the game starts.
    using TextsEdit = std::function<void(pugi::xml_document& texts)>;
    ScreenTour(const std::filesystem::path& program, const std::string& lang, const TextsEdit& edit_texts = {})
        : lang_(lang)
    {
        namespace fs = std::filesystem;
        const fs::path source = PETALINES_SOURCE_DIR;
        fs::copy(source / "xml", program / "xml", fs::copy_options::recursive);
        fs::create_directory_symlink(source / "data", program / "data");
        write(program / "xml/language_id.xml",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<language lang=\"" + lang + "\"/>\n");
        fs::create_directories(program / "config");
        write(program / "config/config_user.cfg.xml",
              game_app_fixture::user_config_with("full_screen=\"false\" show_how_to_screen=\"true\""));
        write(program / "config/config.cfg.xml",
              "<root><debug show_load_progress=\"true\" create_path_in_language_xml=\"true\"/></root>");
        text_document_ = (program / "xml" / lang / (lang + ".xml")).string();
        pugi::xml_document shipped;
        shipped.load_file(text_document_.c_str());
        if (edit_texts) {
            edit_texts(shipped);
            shipped.save_file(text_document_.c_str());
        }
        shipped_texts_ = text_paths(shipped);

        app_.emplace();
        velto::petalines::install_level_kinds();
        play_ = std::make_unique<velto::petalines::PlayServices>(*app_, (program / "profiles").string(),
                                                                 velto::petalines::levels_xml_path());
        app_->Init();
        start_.emplace(*app_, [this] { return velto::petalines::make_main_menu_screen(play_->menu()); });
        start_->run();
    }
    ~ScreenTour()
    {
        if (app_)
            app_->game_screen_system()->discard_all();
        if (start_)
            start_->shut_down();
        start_.reset();
        play_.reset();
        velto::kit::destroy_skin();
        velto::kit::destroy_common_skin();
        velto::kit::set_property_manager_selecter(velto::kit::PropertyManagerSelecterPtr());
    }
    ScreenTour(const ScreenTour&) = delete;
    ScreenTour& operator=(const ScreenTour&) = delete;

    game_app_fixture::GameApp& app() { return *app_; }
    velto::petalines::PlayServices& play() { return *play_; }
    velto::kit::ScreenSystem& screens() { return *app_->game_screen_system(); }
    velto::screens::Screen* top() { return screens().top().get(); }
    const std::string& lang() const { return lang_; }

    // The top screen's class without its namespaces ("" for none).
    std::string top_name()
    {
        velto::screens::Screen* screen = top();
        if (!screen)
            return std::string();
        const std::string full = boost::core::demangle(typeid(*screen).name());
        return full.substr(full.rfind("::") == std::string::npos ? 0 : full.rfind("::") + 2);
    }

    // Runs passes of the loop, recording every screen that came on top.
    void run(int passes)
    {
        for (int i = 0; i < passes && !app_->mShutdown; ++i) {
            app_->UpdateApp();
            note_top();
        }
    }
    // Runs passes until the condition holds (or `limit` passes went by); whether it held.
    bool run_until(const std::function<bool()>& condition, int limit = 3000)
    {
        for (int i = 0; i < limit && !app_->mShutdown; ++i) {
            if (condition())
                return true;
            app_->UpdateApp();
            note_top();
        }
        return condition();
    }
    bool run_until_top(const std::string& name, int limit = 3000)
    {
        return run_until([&] { return top_name() == name; }, limit);
    }

    // The screens that were on top so far, each once, in order.
    const std::vector<std::string>& seen() const { return seen_; }
    std::string seen_text() const
    {
        std::string out;
        for (const std::string& name : seen_)
            out += name + " ";
        return out;
    }

    // The log since the last call, and the texts looked up since then that the document lacks.
    std::string take_log()
    {
        std::string all = log_.text();
        std::string fresh = all.substr(log_taken_);
        log_taken_ = all.size();
        return fresh;
    }
    std::vector<std::string> take_missing_texts()
    {
        std::vector<std::string> out;
        const velto::kit::LanguageTextPtr texts = velto::kit::current_language_texts();
        if (!texts)
            return out;
        const std::set<std::string> now = text_paths(texts->reader()->root());
        for (auto at = now.begin(); at != now.end(); ++at) {
            // An element made only to hold a missing attribute or child is no miss of its own.
            const auto next = std::next(at);
            if (next != now.end() && next->rfind(*at + "/", 0) == 0 && !shipped_texts_.count(*next))
                continue;
            if (!shipped_texts_.count(*at) && reported_texts_.insert(*at).second)
                out.push_back(*at);
        }
        return out;
    }

    // Draws the whole window and, with PETALINES_SCREEN_SHOTS naming a folder, writes it there as
    // "<lang>_tour_<name>.png". The picture is kept for the caller's checks.
    const Kit::MemoryImage& shoot(const std::string& name)
    {
        picture_.Create(800, 600);
        std::memset(picture_.GetBits(), 0, 800 * 600 * sizeof(std::uint32_t));
        {
            Kit::Graphics g(&picture_);
            app_->mWidgetManager->DrawWidgets(&g);
        }
        if (const char* folder = std::getenv("PETALINES_SCREEN_SHOTS")) {
            ImageLib::Image image(800, 600);
            std::memcpy(image.GetBits(), picture_.GetBits(), 800 * 600 * sizeof(std::uint32_t));
            ImageLib::SavePngFile(std::string(folder) + "/" + lang_ + "_tour_" + name + ".png", image);
        }
        return picture_;
    }

private:
    static void write(const std::filesystem::path& file, const std::string& bytes)
    {
        std::filesystem::remove(file);
        test_support::write_file(file.string(), bytes);
    }
    void note_top()
    {
        const std::string name = top_name();
        if (!name.empty() && (seen_.empty() || std::find(seen_.begin(), seen_.end(), name) == seen_.end()))
            seen_.push_back(name);
    }

    std::string lang_;
    DefaultLogCapture log_;
    std::size_t log_taken_ = 0;
    std::string text_document_;
    std::set<std::string> shipped_texts_;
    std::set<std::string> reported_texts_;
    std::optional<game_app_fixture::GameApp> app_;
    std::unique_ptr<velto::petalines::PlayServices> play_;
    std::optional<velto::petalines::GameStart> start_;
    std::vector<std::string> seen_;
    Kit::MemoryImage picture_;
};

}  // namespace data_test
