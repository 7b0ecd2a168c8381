// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/pictures/plot_request.h"

#include "lab/texts/plot_text.h"
#include "solver/failures.h"
#include "solver/text_to_real.h"

namespace kvadrat::lab {

Plot PlotOfComparison(const Comparison& comparison, const std::u16string& a, const std::u16string& b,
                      const std::u16string& c, const TFormatSettings& settings, PictureSize size) {
    // In a format of the lab's, the coefficients it holds.
    if (comparison.format) {
        if (comparison.coefficients.size() != 3) return MakePlot(comparison, 0.0, 0.0, 0.0, settings, size);
        return MakePlot(comparison, comparison.coefficients[0], comparison.coefficients[1], comparison.coefficients[2],
                        settings, size);
    }
    double stored[3] = {0, 0, 0};
    const std::u16string* texts[] = {&a, &b, &c};
    try {
        for (int k = 0; k < 3; ++k) Store(stored[k], LocaleTextToReal(*texts[k], settings));
    } catch (const Exception&) {
        // The comparison's exact row failed the same way; MakePlot says so.
    }
    return MakePlot(comparison, stored[0], stored[1], stored[2], settings, size);
}

TypedPlot PlotTyped(const std::u16string& a, const std::u16string& b, const std::u16string& c, int procedure,
                    const TFormatSettings& settings, std::optional<Format> format, PictureSize size) {
    const TFormatSettings read = procedure == 3 ? TFormatSettings{u'.'} : settings;
    TypedPlot out;
    out.comparison = CompareFormulas(a, b, c, read, false, format);
    // A failure of button 3 after its reading still leaves the exact curve.
    if (procedure == 3 && out.comparison.rows[2].kind == RootKind::InputError) {
        out.plot = NoPlot(NoPlotSentence(RootKind::InputError), size);
        return out;
    }
    out.plot = PlotOfComparison(out.comparison, a, b, c, read, size);
    return out;
}

}  // namespace kvadrat::lab
