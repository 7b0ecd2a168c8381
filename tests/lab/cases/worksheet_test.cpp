// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/cases/worksheet.h"

#include <gtest/gtest.h>

#include "solver/format_settings.h"
#include "solver/utf.h"

namespace kvadrat::lab {
namespace {

std::string U8(std::u16string_view text) { return Utf16ToUtf8(text); }

// A teacher's list: a case a non-blank line, with its number in the text;
// parts trimmed; anything but three parts has no case.
TEST(WorksheetTest, ReadWorksheet) {
    const auto cases =
        ReadWorksheet(u"1; 2; 1\r\n\n   \n x ;y\n\u00A01,5;-3 ;\t2\u00A0\n1;2;3;4\n;;\n", CurrentFormatSettings);
    ASSERT_EQ(cases.size(), 5u);
    const struct {
        std::size_t number;
        const char* line;
        bool read;
        const char *a, *b, *c;
    } expected[] = {
        {1, "1; 2; 1", true, "1", "2", "1"}, {4, "x ;y", false, "", "", ""}, {5, "1,5;-3 ;\t2", true, "1,5", "-3", "2"},
        {6, "1;2;3;4", false, "", "", ""},   {7, ";;", true, "", "", ""},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(expected[k].line);
        EXPECT_EQ(cases[k].line_number, expected[k].number);
        EXPECT_EQ(U8(cases[k].line), expected[k].line);
        ASSERT_EQ(cases[k].coefficients.has_value(), expected[k].read);
        if (!expected[k].read) continue;
        EXPECT_EQ(U8(cases[k].coefficients->a), expected[k].a);
        EXPECT_EQ(U8(cases[k].coefficients->b), expected[k].b);
        EXPECT_EQ(U8(cases[k].coefficients->c), expected[k].c);
    }
    EXPECT_TRUE(ReadWorksheet(u"\n \r\n", CurrentFormatSettings).empty());
}

}  // namespace
}  // namespace kvadrat::lab
