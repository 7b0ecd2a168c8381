// SPDX-License-Identifier: GPL-3.0-or-later
// The worked examples in the solver's header comments, lines of the form
//   Call(arguments)   -> outcome
// each run as written and its outcome described in the same words. A new or
// edited example that this table does not run as written fails here.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "solver/extended.h"
#include "solver/failures.h"
#include "solver/format_settings.h"
#include "solver/real_to_text.h"
#include "solver/text_to_real.h"
#include "solver/utf.h"

namespace kvadrat {
namespace {

// A value as the examples write it: the shortest double text, when the
// extended value is exactly that double.
std::string Describe(Extended value) {
    const double d = ToDouble(value);
    if (ToH80(Extended(d)) != ToH80(value)) return "not a double: " + ToH80(value);
    // The fewest digits that read back as d (std::to_chars of a double is not
    // in every standard library the core is built with).
    char text[32];
    for (int digits = 1;; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, d);
        if (std::strtod(text, nullptr) == d || digits == 17) return text;
    }
}
std::string Describe(const PointTextResult& r) {
    return "value " + Describe(r.value) + ", position " + std::to_string(r.position);
}
std::string Describe(const LocaleTextParts& r) {
    return "value " + Describe(r.value) + (r.parts.negative ? ", negative" : "") + ", digits \"" + r.parts.digits +
           "\", exponent " + std::to_string(r.parts.exponent) + ", end " + std::to_string(r.parts.end);
}
std::string Describe(const std::u16string& text) { return "\"" + Utf16ToUtf8(text) + "\""; }

template <class Call>
std::string Outcome(Call call) {
    try {
        return Describe(call());
    } catch (const Exception& e) {
        return std::string(e.ClassName()) + " \"" + Utf16ToUtf8(e.Message()) + "\"";
    }
}

// The call as the header writes it, and what running it gives.
#define EXAMPLE(call)                                      \
    {                                                      \
#call, [] { return Outcome([] { return call; }); } \
    }

const std::map<std::string, std::function<std::string()>> kExamples = {
    EXAMPLE(LocaleTextToReal(u"1,5", {','})),
    EXAMPLE(LocaleTextToReal(u"1.5", {','})),
    EXAMPLE(PointTextToReal(u"-12.5x")),
    EXAMPLE(LocaleTextToParts(u" -12,5E-1 ", {','})),
    EXAMPLE(RealToGeneralText(Extended(1.0 / 3), {','})),
};

struct HeaderExample {
    std::string where;  // header:line
    std::string call;
    std::string outcome;
};

std::vector<HeaderExample> ExamplesInHeaders() {
    static const std::regex example(R"(^//\s+(\S.*?)\s+-> (.*)$)");
    std::vector<HeaderExample> found;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KVADRAT_SOURCE_DIR) + "/solver")) {
        if (entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            if (std::regex_match(line, match, example)) {
                found.push_back({entry.path().filename().string() + ":" + std::to_string(number), match[1], match[2]});
            }
        }
    }
    return found;
}

TEST(HeaderExamplesTest, EveryExampleHoldsAsWritten) {
    const std::vector<HeaderExample> examples = ExamplesInHeaders();
    ASSERT_FALSE(examples.empty()) << "no examples found under " << KVADRAT_SOURCE_DIR << "/solver";
    std::map<std::string, int> seen;
    for (const auto& example : examples) {
        SCOPED_TRACE(example.where);
        ++seen[example.call];
        const auto run = kExamples.find(example.call);
        if (run == kExamples.end()) {
            ADD_FAILURE() << "not in this test's table: " << example.call;
            continue;
        }
        EXPECT_EQ(run->second(), example.outcome) << example.call;
    }
    for (const auto& [call, run] : kExamples) {
        EXPECT_GT(seen[call], 0) << "written in no header: " << call;
    }
}

}  // namespace
}  // namespace kvadrat
