// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/banner.h"

#include "ui/form1.h"
#include "ui/random.h"

namespace kvadrat {

std::int32_t BannerPos = 0;

namespace {
// The line starts 150 px left of the window's middle, 14 px per character,
// 48 px above the outer bottom edge. None of these scale with the font.
constexpr int kLeftOfMiddle = 150;
constexpr int kCharacterStep = 14;
constexpr int kAboveBottom = 48;
constexpr std::int32_t kPassLength = static_cast<std::int32_t>(BannerText.size());
}  // namespace

BannerStroke NextBannerStroke(int outer_width, int outer_height) {
    BannerStroke stroke{};
    ++BannerPos;
    if (BannerPos > kPassLength) {
        BannerPos = 1;
        stroke.red = static_cast<std::uint8_t>(Random(256));
    }
    stroke.index = BannerPos;
    stroke.character = BannerText[static_cast<std::size_t>(BannerPos - 1)];
    // C++ division truncates toward zero, as the layout expects for odd widths.
    stroke.x = outer_width / 2 - kLeftOfMiddle + kCharacterStep * BannerPos;
    stroke.y = outer_height - kAboveBottom;
    return stroke;
}

void DrawBannerStep() {
    TCanvas& canvas = Form1->Canvas();
    canvas.SetFontName(QStringLiteral("Courier New"));
    const BannerStroke stroke = NextBannerStroke(Form1->Width(), Form1->Height());
    if (stroke.red) canvas.SetFontColor(QColor(*stroke.red, 0, 0));
    canvas.TextOut(stroke.x, stroke.y, QString(QChar(stroke.character)));
}

}  // namespace kvadrat
