// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the centre of each named control of the window's design, one line
// "x y" a name, in client pixels at 96 px per inch: where bench/soak clicks.
//
//   kvadrat_design_points NAME...
#include <cstdio>
#include <string_view>

#include "ui/design.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s NAME...\n", argv[0]);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        const kvadrat::ControlDesign* found = nullptr;
        for (const kvadrat::ControlDesign& row : kvadrat::kControlDesign)
            if (row.name == std::string_view(argv[i])) found = &row;
        if (!found) {
            std::fprintf(stderr, "%s: the design has no control %s\n", argv[0], argv[i]);
            return 2;
        }
        std::printf("%d %d\n", found->left + found->width / 2, found->top + found->height / 2);
    }
    return 0;
}
