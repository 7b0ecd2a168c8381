// SPDX-License-Identifier: GPL-3.0-or-later
// What a format holds, as the chooser, the precision table and the
// coefficients' line say it, against the formats' own limits.
#include "lab/texts/storing_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "lab/numbers/exact.h"
#include "lab/texts/lab_text.h"
#include "solver/utf.h"

namespace kvadrat::lab {
namespace {

std::string U8(std::u16string_view text) { return Utf16ToUtf8(text); }

// The largest values the C library knows, and binary16's from its
// definition: (2 − 2^−10)·2^15.
TEST(StoringTextTest, LargestFiniteIsTheFormatsLimit) {
    EXPECT_EQ(LargestFinite(Format::Half), Number(65504.0));
    EXPECT_EQ(LargestFinite(Format::Single), Number(static_cast<double>(FLT_MAX)));
    EXPECT_EQ(LargestFinite(Format::Double), Number(DBL_MAX));
    // Every format's: finite, every significand bit set.
    for (const Format format : AllFormats()) {
        const Number largest = LargestFinite(format);
        EXPECT_TRUE(largest.IsFinite()) << Traits(format).name;
        EXPECT_EQ(largest.SignificantBits(), Traits(format).precision) << Traits(format).name;
    }
}

// Digits held, ⌊p·log10 2⌋, and the largest number cut off, never rounded
// up beyond the format: bfloat16's 3,3895…·10³⁸ is "3,38", not "3,39".
TEST(StoringTextTest, FormatsSayTheirDigitsAndLargestNumber) {
    const struct {
        Format format;
        int digits;
        const char* holds;
    } cases[] = {
        {Format::Half, 3, "16 bitů, asi 3 platné číslice, největší číslo 65\u00A0504"},
        {Format::BFloat16, 2, "16 bitů, asi 2 platné číslice, největší číslo asi 3,38\u00A0·\u00A010³⁸"},
        {Format::Single, 7, "32 bitů, asi 7 platných číslic, největší číslo asi 3,40\u00A0·\u00A010³⁸"},
        {Format::Double, 15, "64 bitů, asi 15 platných číslic, největší číslo asi 1,79\u00A0·\u00A010³⁰⁸"},
        {Format::Extended, 19, "80 bitů, asi 19 platných číslic, největší číslo asi 1,18\u00A0·\u00A010⁴⁹³²"},
        {Format::Quad, 34, "128 bitů, asi 34 platných číslic, největší číslo asi 1,18\u00A0·\u00A010⁴⁹³²"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Traits(c.format).name);
        EXPECT_EQ(HeldDigits(c.format), c.digits);
        EXPECT_EQ(U8(FormatHolds(c.format)), c.holds);
        // The chooser and the precision table say the same.
        EXPECT_NE(U8(FormatLabel(c.format)).find(c.holds), std::string::npos);
        EXPECT_EQ(U8(PrecisionHolds(c.format)), std::to_string(Traits(c.format).precision) + " bitů přesnosti: " +
                                                    std::string(c.holds).substr(std::string(c.holds).find("asi")));
    }
    EXPECT_EQ(U8(FormatLabel(Format::Half)),
              "binary16 – poloviční přesnost (16 bitů, asi 3 platné číslice, největší číslo 65\u00A0504)");
}

// The coefficients' line says which typed coefficient the format could not
// store and what it computes with; for the program's own comparison only
// where a double is not the text.
TEST(StoringTextTest, CoefficientsLineNamesWhatWasNotStored) {
    const TFormatSettings comma{u','};
    const struct {
        const char16_t *a, *b, *c;
        std::optional<Format> format;
        const char* line;
    } cases[] = {
        {u"1", u"100", u"1", std::nullopt, ""},
        {u"-0,7", u"7", u"-17,5", std::nullopt,
         "Tlačítka ukládají koeficienty jako double (64 bitů, asi 15 platných číslic, největší číslo asi "
         "1,79\u00A0·\u00A010³⁰⁸): double neumí uložit a = -0,7 (počítá s -0,699\u00A0999\u00A0999\u00A0999\u00A0999"
         "\u00A096)."},
        {u" 0,1 ", u"0,2", u"1", Format::Half,
         "Koeficienty ve formátu binary16 (16 bitů, asi 3 platné číslice, největší číslo 65\u00A0504): a = "
         "0,099\u00A0976 (chyba -0,000024); b = 0,199\u00A095 (chyba -0,000049); c = 1 (přesně). binary16 neumí uložit "
         "a = 0,1 (počítá s 0,099\u00A0976) ani b = 0,2 (počítá s 0,199\u00A095)."},
        {u"1", u"3", u"0,5", Format::Half,
         "Koeficienty ve formátu binary16 (16 bitů, asi 3 platné číslice, největší číslo 65\u00A0504): a = 1 "
         "(přesně); b = 3 (přesně); c = 0,5 (přesně)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(U8(c.a) + "; " + U8(c.b) + "; " + U8(c.c));
        const Comparison comparison = CompareFormulas(c.a, c.b, c.c, comma, false, c.format);
        EXPECT_EQ(U8(FormatCoefficientsLine(comparison, comma)), c.line);
    }
}

}  // namespace
}  // namespace kvadrat::lab
