// SPDX-License-Identifier: GPL-3.0-or-later
// What the failure report says. The rule's rows cover any message; the
// clicks' rows end in a failure through a button, under the separator ',',
// and are read by the window's tests and the web page's alike.
#pragma once

#include <string_view>

namespace kvadrat::testing {

struct ReportRuleCase {
    std::u16string_view message;
    std::u16string_view shown;
};

// A full stop follows a character above it: a letter, a digit, ':' or '?'.
inline const ReportRuleCase kReportRuleCases[] = {
    {u"Floating point overflow", u"Floating point overflow."},
    {u"code 7", u"code 7."},
    {u"reason:", u"reason:."},
    {u"why?", u"why?."},
    {u"chyba ž", u"chyba ž."},
    {u"x\u2013", u"x\u2013."},
    {u"done.", u"done."},
    {u"Chyba!", u"Chyba!"},
    {u"(x)", u"(x)"},
    {u"a,", u"a,"},
    {u"a-", u"a-"},
    {u"a/", u"a/."},
    {u"\"a\"", u"\"a\""},
    {u"a ", u"a "},
    {u"", u""},
};

struct ReportClickCase {
    int procedure;
    std::u16string_view a, b, c;
    std::u16string_view report;
};

inline const ReportClickCase kReportClickCases[] = {
    {1, u"x", u"1", u"1", u"'x' is not a valid floating point value."},
    {2, u"2,5.", u"1", u"1", u"'2,5.' is not a valid floating point value."},
    {1, u"1", u"žluť", u"1", u"'žluť' is not a valid floating point value."},
    {1, u"1", u"1", u"1", u"Invalid floating point operation."},
    {2, u"0", u"-2", u"1", u"Floating point division by zero."},
    {3, u"1", u"1E400", u"1", u"Floating point overflow."},
};

}  // namespace kvadrat::testing
