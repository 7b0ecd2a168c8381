// SPDX-License-Identifier: GPL-3.0-or-later
#include "box_model.h"

#include <stdexcept>

namespace kvadrat {

void Click(int procedure, FormBoxes& form) {
    switch (procedure) {
        case 1: Button1Click(form); return;
        case 2: Button2Click(form); return;
        case 3: Button3Click(form); return;
    }
    throw std::invalid_argument("procedure must be 1, 2 or 3");
}

}  // namespace kvadrat
