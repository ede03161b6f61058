/*
 * Sets up the skin for the current language and runs the start chain of logo, loading and first
 * screen through StartScreens. Its _Impl_ owns each screen and the flags that make each hand-over
 * happen once. start pushes the logo, whose end pops it and pushes a LoadingScreen for "Common"
 * that draws through LoadingArt. The loading screen's end pops it and pushes the first screen.
 * LoadingArt reads the indicator and caption from the skin once.
 */
#include "petalines/start/start_screens.h"

#include "kit/graphics/graphics.h"
#include "velto/kit/app/app.h"
#include "velto/kit/app/language.h"
#include "velto/kit/gui/screens/default_logo_screen.h"
#include "velto/kit/gui/screens/loading_screen.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/resources/animation_data.h"
#include "velto/kit/resources/resource_manager.h"
#include "velto/log.h"
#include "velto/screens/screen_system.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

namespace velto::petalines {

namespace {

constexpr const char* loading_group = "Loading";
constexpr const char* common_group = "Common";
// Milliseconds of loading per update.
constexpr int loading_budget_ms = 5;

}  // namespace

void set_up_skin(velto::kit::App& app)
{
    // Example: the code en gives the skin file xml/en/skin_en.xml and the text file xml/en/en.xml.
    const std::string code = velto::kit::language();
    velto::kit::set_skin_file("xml/" + code + "/skin_" + code + ".xml");
    velto::kit::set_language_text_file("xml/" + code + "/" + code + ".xml");
    velto::kit::set_resource_definitions_file("xml/resource.xml");
    velto::kit::set_screen_size(app.mWidth, app.mHeight);
    // Each create call comes after the file and size settings that precede it.
    velto::kit::create_skin(app.resource_manager());
    velto::kit::set_common_skin_file("xml/common_skin.xml");
    velto::kit::create_common_skin(app.resource_manager());
}

struct LoadingArt::_Impl_ {
    Kit::ImagePtr progress;
    velto::kit::AnimationDataPtr frames;
    math::Point2<int> progress_position;
    Kit::FontPtr font;
    std::wstring caption;
    math::Point2<int> caption_position;
};

LoadingArt::LoadingArt() : impl_(std::make_unique<_Impl_>())
{
    velto::kit::Skin* skin = velto::kit::skin();
    // Without a skin every member stays empty, and draw then only fills black.
    if (!skin)
        return;
    skin->load_resources(loading_group);
    impl_->progress = skin->find_image("root/loading/progress");
    impl_->frames = skin->image_animation_data(impl_->progress);
    impl_->progress_position = skin->position("root/loading/progress");
    impl_->font = skin->find_font("root/loading/font");
    impl_->caption = skin->text("root/loading/@text");
    impl_->caption_position = skin->position("root/loading/text");
}

LoadingArt::~LoadingArt() = default;

void LoadingArt::draw(Kit::Graphics* g, float progress)
{
    const Kit::Color kept = g->GetColor();
    g->SetColor(Kit::Color(0, 0, 0, 255));
    // The black fill happens only when an application instance exists.
    if (Kit::kit_app_instance)
        g->FillRect(0, 0, Kit::kit_app_instance->mWidth, Kit::kit_app_instance->mHeight);
    g->SetColor(kept);
    if (impl_->progress && impl_->frames && impl_->frames->frame_count() > 0) {
        // The indicator's frames run from nothing loaded to everything loaded.
        const int last = impl_->frames->frame_count() - 1;
        // Example: with 11 frames the last index is 10, and progress 0.46 gives lround(4.6) = 5. A
        // fraction outside 0 to 1 is clamped to the first or last frame.
        const int index = std::clamp(static_cast<int>(std::lround(progress * static_cast<float>(last))), 0, last);
        const velto::kit::AnimationFrame& frame = impl_->frames->frame(static_cast<unsigned>(index));
        // The source rectangle is cut from the frame's edges, and the frame's offsets shift where
        // it lands.
        const Kit::Rect source(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
        g->DrawImage(impl_->progress, impl_->progress_position.x + frame.offset_x,
                     impl_->progress_position.y + frame.offset_y, source);
    }
    if (impl_->font && !impl_->caption.empty()) {
        const int width = impl_->font->StringWidth(impl_->caption);
        const int height = impl_->font->GetHeight();
        g->SetFont(impl_->font);
        g->SetColor(Kit::Color(255, 255, 255, 255));
        // x centres the caption on its position. y puts the text's vertical centre there: with
        // height 20 and ascent 16, the baseline is 6 below the position.
        g->DrawString(impl_->caption, impl_->caption_position.x - width / 2,
                      impl_->caption_position.y - height / 2 + impl_->font->GetAscent());
        g->SetColor(kept);
    }
}

struct StartScreens::_Impl_ {
    _Impl_(velto::kit::App& app_, boost::shared_ptr<velto::screens::Screen> first)
        : app(app_), first_screen(std::move(first))
    {}

    void on_logo_finished();
    void on_loading_finished();

    velto::kit::App& app;
    boost::shared_ptr<velto::screens::Screen> first_screen;
    boost::shared_ptr<velto::kit::DefaultLogoScreen> logo_screen;
    // The loading screen's call-back captures a copy of this pointer, which keeps the art alive as
    // long as that call-back.
    boost::shared_ptr<LoadingArt> loading_art;
    boost::shared_ptr<velto::kit::LoadingScreen> loading_screen;
    // The screens call back on every update until they are popped: each hand-over happens once.
    bool logo_done = false;
    bool loading_done = false;
};

void StartScreens::_Impl_::on_logo_finished()
{
    if (logo_done)
        return;
    logo_done = true;
    velto::screens::ScreenSystem* screens = app.screen_system();
    screens->pop();
    log_line(message_log, "start_loading_screen") << std::endl;
    loading_art = boost::make_shared<LoadingArt>();
    boost::shared_ptr<LoadingArt> art = loading_art;
    loading_screen = boost::make_shared<velto::kit::LoadingScreen>(
        &app, common_group, [art](Kit::Graphics* g, float progress) { art->draw(g, progress); },
        [this] { on_loading_finished(); }, loading_budget_ms);
    screens->push(loading_screen);
}

void StartScreens::_Impl_::on_loading_finished()
{
    if (loading_done)
        return;
    loading_done = true;
    velto::screens::ScreenSystem* screens = app.screen_system();
    screens->pop();
    log_line(message_log, "start_first_screen") << std::endl;
    // The first screen stays referenced by _Impl_ as well as by the screen system.
    screens->push(first_screen);
}

StartScreens::StartScreens(velto::kit::App& app, boost::shared_ptr<velto::screens::Screen> first_screen)
    : impl_(std::make_unique<_Impl_>(app, std::move(first_screen)))
{}

StartScreens::~StartScreens() = default;

void StartScreens::start()
{
    velto::screens::ScreenSystem* screens = impl_->app.screen_system();
    // Without a screen system nothing is pushed and the chain never starts.
    if (!screens)
        return;
    log_line(message_log, "start_logo_screen") << std::endl;
    impl_->logo_screen = boost::make_shared<velto::kit::DefaultLogoScreen>();
    // The call-back captures the StartScreens object and reaches the hand-over through impl_, so
    // that object has to outlive the logo screen's reports.
    impl_->logo_screen->set_finished_callback([this] { impl_->on_logo_finished(); });
    screens->push(impl_->logo_screen);
}

}  // namespace velto::petalines
