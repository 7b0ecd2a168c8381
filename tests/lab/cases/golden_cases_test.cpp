// SPDX-License-Identifier: GPL-3.0-or-later
// The README's table of the lab's examples is the lab's own: its rows are the
// golden cases in their order, each opening with the words the lab gives it,
// and every figure it quotes is one the lab shows for that case.
#include "lab/cases/golden_cases.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "lab/compare/compare.h"
#include "lab/texts/lab_text.h"
#include "solver/format_settings.h"
#include "solver/utf.h"

namespace kvadrat::lab {
namespace {

struct ReadmeRow {
    std::string coefficients, shows;
};

// The rows of the table headed "| a, b, c | what the lab shows |".
std::vector<ReadmeRow> ReadmeExamples() {
    std::ifstream file(KVADRAT_README);
    EXPECT_TRUE(file) << "cannot read " << KVADRAT_README;
    std::vector<ReadmeRow> rows;
    bool in_table = false;
    for (std::string line; std::getline(file, line);) {
        if (line == "| a, b, c | what the lab shows |") {
            in_table = true;
            std::getline(file, line);  // |---|---|
            continue;
        }
        if (!in_table) continue;
        if (line.rfind("| ", 0) != 0) break;
        const std::size_t bar = line.find(" | ", 2);
        if (bar == std::string::npos || line.size() < bar + 5) break;
        rows.push_back({line.substr(2, bar - 2), line.substr(bar + 3, line.size() - bar - 5)});
    }
    return rows;
}

// Everything the lab writes for a case, in its format: its comparison, how
// the format holds the coefficients, its diagnoses and the steps of each
// button, with a decimal comma.
std::string LabOutput(const LabCase& golden) {
    const TFormatSettings saved = CurrentFormatSettings;
    CurrentFormatSettings.DecimalSeparator = u',';
    const Comparison comparison =
        CompareFormulas(golden.a, golden.b, golden.c, CurrentFormatSettings, true, golden.format);
    CurrentFormatSettings = saved;
    std::string out = ComparisonText(comparison, TFormatSettings{u','}) +
                      Utf16ToUtf8(FormatCoefficientsLine(comparison, TFormatSettings{u','})) +
                      DiagnosisText(comparison, TFormatSettings{u','});
    for (const RootsRow& row : comparison.rows)
        if (row.trace) out += TraceText(*row.trace, TFormatSettings{u','});
    return out;
}

TEST(GoldenCasesTest, ReadmeTableIsTheLabs) {
    const std::vector<LabCase> golden = GoldenCases();
    const std::vector<ReadmeRow> readme = ReadmeExamples();
    ASSERT_EQ(readme.size(), golden.size());
    // A decimal as the lab prints it, a failure's class, or "N of 64 bits".
    const std::regex figure(R"(-?[0-9]+,[0-9]+(E-?[0-9]+)?|-?[0-9]+E-?[0-9]+|\bE[A-Z][A-Za-z]+|([0-9]+) of 64 bits)");
    for (std::size_t k = 0; k < golden.size(); ++k) {
        const LabCase& row = golden[k];
        SCOPED_TRACE(readme[k].coefficients);
        EXPECT_EQ(readme[k].coefficients, Utf16ToUtf8(row.a) + ", " + Utf16ToUtf8(row.b) + ", " + Utf16ToUtf8(row.c));
        // Each example's few words, as the lab window and the page show them.
        EXPECT_FALSE(row.shows.empty());
        EXPECT_EQ(readme[k].shows.rfind("*" + Utf16ToUtf8(row.shows) + "*: ", 0), 0u) << readme[k].shows;
        const std::string shown = LabOutput(row);
        int figures = 0;
        for (auto it = std::sregex_iterator(readme[k].shows.begin(), readme[k].shows.end(), figure);
             it != std::sregex_iterator(); ++it, ++figures) {
            const std::string quoted = (*it)[2].matched ? (*it)[2].str() + " z 64" : it->str();
            EXPECT_NE(shown.find(quoted), std::string::npos) << "\"" << quoted << "\" is not in the lab's output";
        }
        EXPECT_GT(figures, 0) << readme[k].shows;
    }
}

// An example made for a format is computed in it, its coefficients' line
// with it; the others in the program's own.
TEST(GoldenCasesTest, AnExampleIsComputedInItsFormat) {
    for (const LabCase& golden : GoldenCases()) {
        SCOPED_TRACE(Utf16ToUtf8(golden.shows));
        const std::string shown = LabOutput(golden);
        const bool half = golden.format == Format::Half;
        EXPECT_EQ(shown.find("Učebnicový vzorec (binary16)") != std::string::npos, half);
        EXPECT_EQ(shown.find("Koeficienty ve formátu binary16") != std::string::npos, half);
    }
}

// A figure the lab does not show is caught.
TEST(GoldenCasesTest, ReadmeFigureNotShownIsCaught) {
    const std::string shown = LabOutput(GoldenCases()[0]);
    EXPECT_NE(shown.find("-1,00008037406951E-8"), std::string::npos);
    EXPECT_EQ(shown.find("-1,00008037406952E-8"), std::string::npos);
    EXPECT_NE(shown.find("52 z 64"), std::string::npos);
}

}  // namespace
}  // namespace kvadrat::lab
