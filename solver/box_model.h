// SPDX-License-Identifier: GPL-3.0-or-later
// The window's five boxes without a window, with the window's start texts.
// Plain messages are collected instead of shown.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "procedures.h"
#include "start_texts.h"

namespace kvadrat {

class BoxModel : public FormBoxes {
public:
    std::u16string Text(Box box) const override { return texts_[static_cast<int>(box)]; }
    void SetText(Box box, std::u16string_view text) override { texts_[static_cast<int>(box)] = text; }
    void ShowPlainMessage(std::u16string_view text) override { messages_.emplace_back(text); }

    std::vector<std::u16string> TakeMessages() { return std::exchange(messages_, {}); }

private:
    static std::array<std::u16string, 5> StartBoxes() {
        std::array<std::u16string, 5> texts;
        std::copy(kStartTexts.begin(), kStartTexts.end(), texts.begin());
        return texts;
    }

    std::array<std::u16string, 5> texts_ = StartBoxes();
    std::vector<std::u16string> messages_;
};

// Runs procedure 1, 2 or 3 as its button would.
void Click(int procedure, FormBoxes& form);

}  // namespace kvadrat
