#pragma once
// A tooltip whose content is a static text from the skin: the style path gives the text (at "/text"
// unless one is passed), the font ("/font") and the colour ("/text"); a passed text that names a
// key of the skin's text document shows that text. The text wraps at the wrap width (a third of
// the application's width when 0), with optional extra paddings around it. A click callback makes
// the tooltip answer select presses that hit it.
#include "velto/kit/gui/tooltips/tooltip.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace Kit {
class Font;
}

namespace velto::kit {

class TextTooltip : public Tooltip {
public:
    using ClickCallback = boost::function<void()>;

    TextTooltip(const std::string& skin_path, const std::wstring& text);
    TextTooltip(const std::string& skin_path, const boost::shared_ptr<Kit::Font>& font, const std::wstring& text);
    ~TextTooltip() override;
    static boost::shared_ptr<TextTooltip> create(const std::string& skin_path, const std::wstring& text);
    static boost::shared_ptr<TextTooltip> create(const std::string& skin_path, const boost::shared_ptr<Kit::Font>& font,
                                                 const std::wstring& text);

    void test_event(TestResult& result, const events::Event& event) override;
    void process_event(ProcessResult& result, const events::Event& event) override;
    // Wraps the text, fits the content to it and sizes the tooltip to the content plus the
    // paddings and the extra paddings.
    void layout() override;

    void set_text(const std::wstring& text);
    std::wstring get_text() const;
    void set_wrap_width(int width);
    void set_extra_padding(int left, int top, int right, int bottom);
    void set_on_click(const ClickCallback& callback);

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::kit
