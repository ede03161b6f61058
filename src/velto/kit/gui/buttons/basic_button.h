#pragma once
// The behaviour of every clickable control: hover (active), press (selected), click, double
// click, the hand cursor, an optional per-pixel input mask, state sounds or a state call-back,
// and the call-backs screens attach. It draws nothing; derived buttons switch their images in
// the state hooks. Input arrives only through the event system: it wants every pointer event.
#include "velto/kit/gui/control.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace velto::kit {

class BasicButton : public Control {
public:
    enum State { state_normal = 0, state_active = 1, state_selected = 2, state_disabled = 3 };

    // Reads the input mask (image id path + "/input_mask") and the state sound (the "path" of
    // path + "/sound") from the skin.
    BasicButton(Control* parent, const std::string& skin_path, const std::string& property_manager_id);
    BasicButton();
    ~BasicButton() override;

    bool hit_test(const math::Point2<int>& point) override;
    // The control's tooltip while the pointer is over the button.
    boost::shared_ptr<Tooltip> get_tooltip() override;
    void test_event(TestResult& result, const events::Event& event) override;
    void process_event(ProcessResult& result, const events::Event& event) override;
    void on_visibility_changed() override;
    void on_enabled_changed() override;

    virtual void on_selected();
    virtual void on_deselected();
    virtual void on_activated();
    virtual void on_deactivated();
    virtual void on_click();
    virtual void on_double_click();

    void set_on_click(const boost::function<void()>& callback);
    void set_on_double_click(const boost::function<void()>& callback);
    // Called with true when the pointer comes over the button and false when it leaves.
    void set_on_activate(const boost::function<void(bool)>& callback);
    // Called instead of playing the state sound, with the sound's path, or with the state word
    // ("selected", "deselected", "activated", "deactivated") when there is no state sound.
    void set_on_state_event(const boost::function<void(const std::string&)>& callback);
    // "%state%" in the path is replaced by the state word.
    void set_state_sound(const std::string& path);
    const std::string& get_state_sound() const;

    bool is_selected() const;
    bool is_active() const;
    // Selecting from code clicks the button.
    void set_selected(bool selected);
    void deselect();
    int get_state() const;
    static std::string state_name(int state);

    // A mask makes the button drive the hand cursor itself, over opaque pixels only.
    void set_input_mask(const boost::shared_ptr<Kit::MemoryImage>& mask);
    const boost::shared_ptr<Kit::MemoryImage>& get_input_mask() const;
    void use_own_hand_cursor();
    void use_widget_hand_cursor();

    void apply_state_event(const std::string& word);

private:
    void set_cursor_kind_(int kind);
    void release_hand_cursor_();

    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::kit
