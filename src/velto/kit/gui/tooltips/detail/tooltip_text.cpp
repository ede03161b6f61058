/*
 * Measures and draws one word-wrapped text through Kit::Graphics. fit_text asks a graphics with no
 * target for the wrapped size at the current width, and on_draw writes the text wrapped into the
 * control's own size.
 */
#include "velto/kit/gui/tooltips/detail/tooltip_text.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/rect.h"
#include "kit/text/font.h"

namespace velto::kit::detail {

void TooltipText::fit_text()
{
    // Without a font or a text, the control shrinks to 0 by 0.
    if (!font_ || text_.empty()) {
        set_dimensions({0, 0});
        return;
    }
    Kit::Graphics measure(nullptr);
    measure.SetFont(font_);
    int width = 0;
    // The current width is the wrap width; the call returns the height and also fills in width.
    const int height = measure.GetWordWrappedHeight(get_dimensions().width, text_, -1, &width);
    set_dimensions({width, height});
}

void TooltipText::on_draw(Kit::Graphics* g)
{
    if (!font_ || text_.empty())
        return;
    g->SetFont(font_);
    g->SetColor(colour_);
    const math::Dimensions2<int> size = get_dimensions();
    g->WriteWordWrapped(Kit::Rect(0, 0, size.width, size.height), text_);
}

}  // namespace velto::kit::detail
