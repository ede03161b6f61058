#pragma once
// An arrow button of the skinned scroll bar, drawn from three skin images (normal, active under
// the pointer, selected while pressed). A press steps the owner's value by one line, once: holding
// it does not repeat. Without its images it draws as the framework's arrow button.
#include "kit/app/button_listener.h"
#include "kit/graphics/image.h"
#include "kit/widgets/scrollbutton_widget.h"

#include <memory>
#include <string>

namespace velto::kit {

class ScrollBar;

class ScrollBarButton : public Kit::ScrollbuttonWidget {
public:
    // Arrow types.
    enum { UP = 1, DOWN = 2, LEFT = 3, RIGHT = 4 };

    // Adds itself to the owner.
    ScrollBarButton(ScrollBar* owner, int type, const std::string& skin_path);

    void Draw(Kit::Graphics* g) override;
    void MouseEnter() override;
    void MouseLeave() override;
    using Kit::ScrollbuttonWidget::MouseDown;
    using Kit::ScrollbuttonWidget::MouseUp;
    void MouseDown(int x, int y, int clickCode) override;
    void MouseUp(int x, int y) override;

    // The image drawn now; empty before all three images were read.
    const Kit::ImagePtr& current_image() const;

    // Steps the owner's value on a press.
    class BL : public Kit::ButtonListener {
    public:
        explicit BL(ScrollBarButton* button) : button_(button) {}
        using Kit::ButtonListener::ButtonPressed;
        void ButtonPressed(int id) override;

    private:
        ScrollBarButton* button_;
    };

private:
    void show_(const Kit::ImagePtr& image);

    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::kit
