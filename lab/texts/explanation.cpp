// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/texts/explanation.h"

#include "lab/texts/lab_text.h"
#include "lab/texts/storing_text.h"

namespace kvadrat::lab {

std::vector<Explanation> Explanations(const Comparison& comparison, const TFormatSettings& settings) {
    std::vector<Explanation> said;
    for (std::size_t k = 0; k < comparison.rows.size(); ++k) {
        const RootsRow& row = comparison.rows[k];
        if (!row.diagnosis) continue;
        const std::u16string sentence =
            MethodCaption(row.method, comparison.format) + u": " + DiagnosisSentence(*row.diagnosis, settings);
        said.push_back({{k}, sentence, sentence});
    }
    // Where storing changed the equation, after what the rows' own steps did.
    for (Explanation& storing : StoringExplanations(comparison, settings)) said.push_back(std::move(storing));
    return said;
}

}  // namespace kvadrat::lab
