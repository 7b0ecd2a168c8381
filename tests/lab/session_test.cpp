// SPDX-License-Identifier: GPL-3.0-or-later
// The lab inside the JSON-lines session changes nothing else: a traced
// click answers as a plain one plus its trace, and a comparison leaves the
// boxes and the procedures' working values as they were.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "click_cases.h"
#include "jsonl/jsonl.h"
#include "solver/format_settings.h"

namespace kvadrat::lab_check {
namespace {

using nlohmann::json;

// The golden rows with every procedure, random clicks, and clicks that type
// nothing and so take the boxes as the clicks before left them.
std::vector<json> Requests() {
    std::vector<json> requests;
    for (const auto& row : kGoldenRows)
        for (int procedure = 1; procedure <= 3; ++procedure)
            requests.push_back(ClickRequest({procedure, row.a, row.b, row.c, ','}, false));
    int k = 0;
    for (const auto& click : GeneratedClicks(5150, 150)) {
        requests.push_back(ClickRequest(click, false));
        if (++k % 5 == 0) requests.push_back({{"op", "click"}, {"procedure", 1 + k % 3}});
    }
    return requests;
}

TEST(LabSessionTest, TracedClickAnswersAsAPlainOnePlusItsTrace) {
    jsonl::JsonlSession plain(TFormatSettings{u','}), traced(TFormatSettings{u','});
    for (json request : Requests()) {
        const std::string expected = plain.Answer(request.dump());
        EXPECT_EQ(expected.find("\"trace\""), std::string::npos) << request.dump();
        request["trace"] = true;
        json answer = json::parse(traced.Answer(request.dump()));
        ASSERT_TRUE(answer.contains("trace")) << request.dump();
        answer.erase("trace");
        EXPECT_EQ(answer.dump(), expected) << request.dump();
        // trace: false is the same as no trace at all.
        request["trace"] = false;
        EXPECT_EQ(plain.Answer(request.dump()), expected) << request.dump();
    }
}

// Comparisons between the clicks, of the same and of other equations, with
// and without traces, failing ones too: every click answers as in a session
// that never compared.
TEST(LabSessionTest, ComparisonLeavesTheSessionAsItWas) {
    jsonl::JsonlSession plain(TFormatSettings{u','}), comparing(TFormatSettings{u','});
    const std::vector<json> requests = Requests();
    std::size_t k = 0;
    for (const json& request : requests) {
        const std::string expected = plain.Answer(request.dump());
        const json& other = requests[(k * 7 + 3) % requests.size()];
        std::vector<json> comparisons = {{{"op", "compare"}},
                                         {{"op", "compare"}, {"a", "0"}, {"b", "0"}, {"c", "1"}},
                                         {{"op", "compare"}, {"a", "1"}, {"b", "1"}, {"c", "1"}, {"trace", true}}};
        if (other.contains("a")) {
            comparisons.push_back(
                {{"op", "compare"}, {"a", other["a"]}, {"b", other["b"]}, {"c", other["c"]}, {"trace", k % 2 == 0}});
        }
        for (json& comparison : comparisons) {
            comparison["separator"] = request.value("separator", ",");
            if (!request.contains("separator")) comparison.erase("separator");
            const json answer = json::parse(comparing.Answer(comparison.dump()));
            // A sixth row only for the typed equation, where a double is not its text.
            const bool typed = answer["rows"].size() == 6u && answer["rows"][5]["method"] == "typed";
            EXPECT_EQ(answer["rows"].size(), typed ? 6u : 5u) << comparison.dump();
        }
        EXPECT_EQ(comparing.Answer(request.dump()), expected) << request.dump();
        ++k;
    }
}

}  // namespace
}  // namespace kvadrat::lab_check
