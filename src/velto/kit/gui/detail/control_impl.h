#pragma once
// The widget a control owns: it carries the control's rectangle and flags in the widget tree and
// turns the tree's update, draw and mouse calls into the control's hooks.
#include "kit/widgets/widget.h"
#include "velto/kit/gui/control.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace velto::kit {

struct Control_Impl_ : public Kit::Widget {
    Control_Impl_(Control* owner, std::string skin_path, std::string manager_id);
    ~Control_Impl_() override;

    void Update() override;
    void Draw(Kit::Graphics* g) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    using Kit::Widget::MouseDown;
    using Kit::Widget::MouseUp;
    void MouseDown(int x, int y, int button, int clicks) override;
    void MouseUp(int x, int y, int button, int clicks) override;
    void OnShown() override;
    void OnHidden() override;

    // An ancestor's running effect lets this control draw.
    bool ancestors_let_draw_() const;

    Control* owner;
    bool shown = false;
    std::string skin_path;
    Control* parent = nullptr;
    bool user_flag = false;
    boost::shared_ptr<Tooltip> tooltip;
    boost::shared_ptr<Kit::MemoryImage> input_mask;
    boost::shared_ptr<a3d::AnimationRender> input_mask_animation;
    Control::TestHandler test_handler;
    Control::ProcessHandler process_handler;
    std::string property_manager_id;
    std::unique_ptr<ControlPropertyHolder> property_holder;
    VisibilityEffectPtr effect;
    // Set on the root control of a screen (a ScreenControl), for is_on_top_screen.
    bool screen_root = false;
    const velto::screens::Screen* screen = nullptr;
};

}  // namespace velto::kit
