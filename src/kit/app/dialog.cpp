#include "kit/app/dialog.h"

#include <algorithm>

namespace Kit {

namespace {

// Layout of the plain text dialog: a frame, a header line, wrapped body lines, a footer or a row
// of buttons.
const int kBorder = 16, kLineHeight = 16, kAverageCharWidth = 7, kButtonRow = 40;

int wrapped_lines(const std::wstring& text, int width)
{
    if (text.empty())
        return 0;
    const int per_line = std::max(1, (width - 2 * kBorder) / kAverageCharWidth);
    int lines = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        const int length = static_cast<int>(end - start);
        lines += std::max(1, (length + per_line - 1) / per_line);
        start = end + 1;
    }
    return lines;
}

}  // namespace

Dialog::Dialog(Image* component_image, Image* button_image, int id, bool is_modal, const std::wstring& header,
               const std::wstring& lines, const std::wstring& footer, int button_mode)
    : mId(id), mIsModal(is_modal), mDialogHeader(header), mDialogLines(lines), mDialogFooter(footer),
      mButtonMode(button_mode), mComponentImage(component_image), mButtonImage(button_image)
{
}

int Dialog::GetPreferredHeight(int width)
{
    const int text_lines = wrapped_lines(mDialogHeader, width) + wrapped_lines(mDialogLines, width);
    const int bottom = mButtonMode == 0 ? 0 : kButtonRow;
    return 2 * kBorder + text_lines * kLineHeight + bottom;
}

}  // namespace Kit
