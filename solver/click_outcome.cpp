// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/click_outcome.h"

#include <stdexcept>

namespace kvadrat {

std::optional<std::string_view> FragmentAfterClick(int procedure, bool show_code) {
    if (procedure < 1 || procedure > static_cast<int>(kFragmentFiles.size()))
        throw std::out_of_range("procedure must be 1, 2 or 3");
    if (!show_code) return std::nullopt;
    return kFragmentFiles[static_cast<std::size_t>(procedure - 1)];
}

std::u16string FailureReportText(std::u16string_view message) {
    std::u16string text(message);
    if (!message.empty() && message.back() > u'.') text += u'.';
    return text;
}

}  // namespace kvadrat
