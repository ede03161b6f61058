#pragma once
// The GUI layer's vertical scroll bar, drawn from skin images (a background, the thumb in three
// states and the arrow buttons in three states), which attaches itself inside the right edge of a
// framework list and scrolls it by lines. Missing images fall back to the framework's drawing.
#include "kit/graphics/image.h"
#include "kit/widgets/list_widget.h"
#include "kit/widgets/scrollbar_widget.h"

#include <memory>
#include <string>

namespace velto::kit {

class ScrollBar : public Kit::ScrollbarWidget {
public:
    // Moves the attached list to the bar's value.
    class SBListener : public Kit::ScrollListener {
    public:
        void ScrollPositionChanged(int id, double position) override;
        Kit::ListWidget* list = nullptr;
    };

    // Sized from the skin entry; placed by attach.
    explicit ScrollBar(const std::string& skin_path);
    // Detaches from the list.
    ~ScrollBar() override;

    void Update() override;
    void Draw(Kit::Graphics* g) override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    using Kit::ScrollbarWidget::MouseUp;
    void MouseUp(int x, int y) override;
    void DrawThumb(Kit::Graphics* g, int x, int y, int width, int height) override;
    // The skin's thumb length when it gives one.
    int GetThumbSize() override;

    // Places the bar inside the list's right edge and follows its lines; a list attached before
    // is left.
    virtual void attach(Kit::ListWidget* list);

    void line_down();
    void line_up();
    // -1: the framework's computed length.
    void set_thumb_size(int size);

    Kit::ListWidget* attached_list() const;
    // The thumb image drawn now; empty before all three thumb images were read.
    const Kit::ImagePtr& current_thumb_image() const;

private:
    void detach_();
    bool over_thumb_(int x, int y);
    void show_thumb_(const Kit::ImagePtr& image);

    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::kit
