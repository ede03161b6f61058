#pragma once
// Layout shared by the menu dialogs: text buttons whose skin x is their horizontal centre, white
// one-line headers whose skin position is their top centre, and white text blocks centred in the
// width the skin gives them.
#include "velto/kit/gui/buttons/string_push_button.h"
#include "velto/kit/gui/spots/static_text.h"
#include "velto/kit/gui/spots/string_spot.h"

#include <memory>
#include <string>

namespace velto::petalines {

// Placed by the skin path, styled by "root/button/normal", labelled by the label path's
// "/@label", then moved left by half its width.
std::unique_ptr<velto::kit::StringPushButton>
make_centred_button(velto::kit::Control* parent, const std::string& skin_path, const std::string& label_path);

// Font, size and text from the skin path, at its skin position, white; then sized to its laid-out
// text and moved right by half the width it lost, y unchanged.
std::unique_ptr<velto::kit::StaticText> make_centred_text(velto::kit::Control* parent, const std::string& skin_path);

// The font of the id, white, the language text of the key, sized to its text and placed with
// the skin position of position_path as its top centre.
void set_up_header(velto::kit::StringSpot& header, const std::string& font_id, const std::string& text_key,
                   const std::string& position_path);

}  // namespace velto::petalines
