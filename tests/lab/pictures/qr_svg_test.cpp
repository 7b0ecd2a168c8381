// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/pictures/qr_svg.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "lab/texts/case_link_text.h"
#include "solver/utf.h"

namespace kvadrat::lab {
namespace {

// The modules the path paints, read back from its rectangles, and the view
// box's side.
struct Modules {
    int side = 0;
    std::vector<std::vector<bool>> dark;
};

Modules Read(const std::string& svg) {
    Modules modules;
    std::smatch box;
    EXPECT_TRUE(std::regex_search(svg, box, std::regex("viewBox=\"0 0 (\\d+) (\\d+)\"")));
    if (box.empty()) return modules;
    EXPECT_EQ(box[1], box[2]);
    modules.side = std::stoi(box[1]);
    modules.dark.assign(modules.side, std::vector<bool>(modules.side, false));
    std::smatch path;
    EXPECT_TRUE(std::regex_search(svg, path, std::regex("<path d=\"([^\"]*)\" fill=\"#000\"/>")));
    const std::string d = path[1];
    const std::regex run("M(\\d+) (\\d+)h(\\d+)v1h-(\\d+)z");
    std::size_t covered = 0;
    for (auto it = std::sregex_iterator(d.begin(), d.end(), run); it != std::sregex_iterator(); ++it) {
        const int x = std::stoi((*it)[1]), y = std::stoi((*it)[2]), n = std::stoi((*it)[3]);
        EXPECT_EQ((*it)[3], (*it)[4]);
        for (int k = 0; k < n; ++k) {
            EXPECT_LT(x + k, modules.side);
            EXPECT_LT(y, modules.side);
            if (x + k < modules.side && y < modules.side) modules.dark[y][x + k] = true;
        }
        covered += it->length();
    }
    EXPECT_EQ(covered, d.size()) << "the path holds only runs of modules";
    return modules;
}

// A finder pattern's 7 × 7 modules at (x, y): a dark ring, a light one and
// a dark 3 × 3 centre.
bool FinderAt(const Modules& m, int x, int y) {
    for (int dy = 0; dy < 7; ++dy)
        for (int dx = 0; dx < 7; ++dx) {
            const int ring = std::max(std::abs(dx - 3), std::abs(dy - 3));
            if (m.dark[y + dy][x + dx] != (ring != 2)) return false;
        }
    return true;
}

// The document a front puts on the page: an image with its Czech title,
// the modules inside the quiet zone, the finder patterns in three corners
// and the timing lines between them.
TEST(QrSvgTest, DrawsTheCodeInsideItsQuietZone) {
    const std::string texts[] = {
        std::string("a\0b", 3),
        "https://skola.cz/kvadrat.html#pripad=345202",
        "https://skola.cz/matematika/kvadrat.html#a=%C4%8D&b=100&c=1&format=half",
        std::string(300, 'x'),
    };
    int last_side = 0;
    for (const std::string& text : texts) {
        const auto svg = QrSvg(text);
        ASSERT_TRUE(svg) << text;
        EXPECT_EQ(
            svg->rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
        EXPECT_NE(svg->find(" role=\"img\""), std::string::npos);
        EXPECT_NE(svg->find("<title>" + Utf16ToUtf8(QrTitle()) + "</title>"), std::string::npos);
        EXPECT_EQ(svg->substr(svg->size() - 7), "</svg>\n");
        const Modules m = Read(*svg);
        const int width = m.side - 2 * kQrQuietZone;
        // Versions 1 to 40: 21 to 177 modules, four more each.
        ASSERT_GE(width, 21) << text;
        ASSERT_LE(width, 177);
        EXPECT_EQ((width - 17) % 4, 0);
        for (int y = 0; y < m.side; ++y)
            for (int x = 0; x < m.side; ++x) {
                const bool inside =
                    x >= kQrQuietZone && y >= kQrQuietZone && x < m.side - kQrQuietZone && y < m.side - kQrQuietZone;
                if (!inside) {
                    ASSERT_FALSE(m.dark[y][x]) << "quiet zone at " << x << ", " << y;
                }
            }
        const int q = kQrQuietZone, far = m.side - kQrQuietZone - 7;
        EXPECT_TRUE(FinderAt(m, q, q));
        EXPECT_TRUE(FinderAt(m, far, q));
        EXPECT_TRUE(FinderAt(m, q, far));
        EXPECT_FALSE(FinderAt(m, far, far));
        for (int k = 8; k < width - 8; ++k) {
            EXPECT_EQ(m.dark[q + 6][q + k], k % 2 == 0) << "timing row at " << k;
            EXPECT_EQ(m.dark[q + k][q + 6], k % 2 == 0) << "timing column at " << k;
        }
        EXPECT_GE(m.side, last_side) << "a longer text, a code at least as large";
        last_side = m.side;
    }
}

// Level M holds at most 2331 bytes (version 40); past that there is no code.
TEST(QrSvgTest, NoCodeForTooLongTexts) {
    EXPECT_TRUE(QrSvg(std::string(2331, 'x')));
    EXPECT_FALSE(QrSvg(std::string(2332, 'x')));
    EXPECT_FALSE(QrSvg(std::string(100'000, 'x')));
}

}  // namespace
}  // namespace kvadrat::lab
