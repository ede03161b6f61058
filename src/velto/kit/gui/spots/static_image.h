#pragma once
// A static showing an image from the skin (the "path" attribute of its skin path, else the image
// resource whose id is the path) or from a setter, through an image spot of the control's size.
#include "velto/kit/gui/spots/basic_static.h"
#include "velto/kit/gui/spots/image_spot.h"

#include <memory>
#include <string>

namespace velto::kit {

class StaticImage : public BasicStatic {
public:
    StaticImage();
    explicit StaticImage(Control* parent);
    StaticImage(Control* parent, const std::string& skin_path, const std::string& property_manager_id);
    StaticImage(const std::string& skin_path, const std::string& property_manager_id);
    ~StaticImage() override;

    bool get_user_flag() override;
    void on_draw(Kit::Graphics* g) override;
    void on_dimensions_changed() override;

    // Loads the image of the path when it differs from the current one.
    void set_image_path(const std::string& path);
    const std::string& get_image_path() const;
    // A non-empty image gives the control its size; an empty one keeps the size.
    void set_image(const boost::shared_ptr<Kit::MemoryImage>& image);
    const boost::shared_ptr<Kit::MemoryImage>& get_image() const;
    math::Dimensions2<int> get_image_dimensions() const;
    void set_scale(float scale);
    float get_scale() const;
    void set_mirror(bool mirror);
    bool is_mirrored() const;

private:
    void load_();

    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::kit
