#pragma once
// A tooltip: a control that shows a content control inside a frame cut from one skin image into
// nine parts (four corners, four edges, a centre) stretched around the content. Borders (frame
// edge widths in image pixels) and paddings (space between the tooltip's edges and the content)
// are editable properties at the skin path + "/border" and "/padding"; paddings default to the
// rounded borders. The whole frame can be mirrored horizontally and vertically. The screen system
// shows a control's tooltip when the pointer rests on the control.
//
// The frame is laid out lazily: border edits rebuild the parts, and padding, content and flip
// changes lay the tooltip out again, at the next draw.
#include "velto/kit/gui/control.h"
#include "velto/math/dimensions2.h"
#include "velto/math/point2.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <optional>
#include <string>

namespace Kit {
class Image;
}

namespace velto::kit {

class Tooltip : public Control {
public:
    Tooltip(const std::string& skin_path, const std::string& property_manager_id);
    Tooltip(const std::string& skin_path, const boost::shared_ptr<Control>& content,
            const std::string& property_manager_id);
    // Leaves the widget manager's popup slot when it is shown.
    ~Tooltip() override;

    void on_draw(Kit::Graphics* g) override;
    // Called by the screen system just before it removes the shown tooltip.
    virtual void on_hiding();

    // Adds the content as a child and lays out.
    void set_target(const boost::shared_ptr<Control>& content);
    const boost::shared_ptr<Control>& get_target() const;
    // The content at the top-left padding; the size the padded content, at least the border sums.
    virtual void layout();

    // Exchange the paddings of the two sides and mirror the frame.
    void flip_horizontal();
    void flip_vertical();
    bool is_flipped_horizontal() const;
    bool is_flipped_vertical() const;

    int get_padding_left() const;
    int get_padding_top() const;
    int get_padding_right() const;
    int get_padding_bottom() const;
    float get_border_left() const;
    float get_border_top() const;
    float get_border_right() const;
    float get_border_bottom() const;
    math::Dimensions2<int> get_padded_content_size() const;

    // Placed by its maker: the screen system shows the tooltip there rather than at the pointer,
    // and only while the pointer is on the control it explains.
    void set_fixed_position(const math::Point2<int>& position);
    bool has_fixed_position() const;
    // Asked each time the screen system shows the tooltip for the pointer, for a maker that can
    // only place it once it knows where things are then: the maker may shape the tooltip anew and
    // gives the place it stands at, or none for the pointer's.
    using Placement = boost::function<std::optional<math::Point2<int>>(Tooltip& tooltip)>;
    void set_placement(Placement placement);
    // Runs the placement, if there is one: the tooltip takes a fixed position at the place given,
    // or has none.
    void apply_placement();
    // Subtracted from the position the screen system places the tooltip at.
    void set_offset(const math::Point2<int>& offset);
    const math::Point2<int>& get_offset() const;
    // The point on the bottom edge (top edge when flipped vertically), distance pixels from the
    // right edge (left edge when flipped horizontally).
    void place_at(const math::Point2<int>& point, int distance);

    // The widget manager's popup widget is this tooltip's widget.
    bool is_shown() const;
    void hide();

    // Whether a frame image was found for the skin path.
    bool has_frame() const;

protected:
    // Lays out again at the next draw (after the derived tooltip changed its content).
    void mark_padding_changed_();

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
    math::Point2<int> offset_;
    math::Point2<int> last_content_position_;
    math::Dimensions2<int> last_content_size_;

    void update_frame_();
    void draw_frame_(Kit::Graphics& g);
};

}  // namespace velto::kit
