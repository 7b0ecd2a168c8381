// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/cases/golden_cases.h"

namespace kvadrat::lab {

std::vector<LabCase> GoldenCases() {
    return {{u"1", u"100000000", u"1", u"odečtení blízkých čísel"},
            {u"1", u"1E154", u"1", u"4·a·c se ztratí vedle b²"},
            {u"2971215073", u"-3672623806", u"1134903170", u"záporný diskriminant"},
            {u"7778742049", u"-9615053952", u"2971215073", u"špatný druh kořenů"},
            {u"1", u"-200000000", u"1E-8", u"malý kořen vyjde nula"},
            // The first trap again with numbers a student reads, in 11 bits.
            {u"1", u"100", u"1", u"odečtení blízkých čísel v binary16", Format::Half}};
}

}  // namespace kvadrat::lab
