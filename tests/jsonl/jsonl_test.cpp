// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON-lines session in process, as kvadrat-cli --jsonl and the web
// page's core hold it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "jsonl/jsonl.h"
#include "report_cases.h"
#include "solver/format_settings.h"
#include "solver/utf.h"

namespace kvadrat {
namespace {

using nlohmann::json;

std::string U8(std::u16string_view text) { return Utf16ToUtf8(text); }

// Two sessions in one process: each keeps the separator it started with or
// was asked for, and neither changes the process-wide one, not even for a
// click, whose procedures read it.
TEST(JsonlSessionTest, EachSessionOwnsItsSeparator) {
    CurrentFormatSettings.DecimalSeparator = u'#';
    jsonl::JsonlSession comma(TFormatSettings{u','});
    jsonl::JsonlSession point(TFormatSettings{u'.'});
    const std::string general = R"({"op":"general","value":"4004000000000000"})";  // 2.5
    EXPECT_EQ(comma.Answer(general), R"({"text":"2,5"})");
    EXPECT_EQ(point.Answer(general), R"({"text":"2.5"})");

    EXPECT_EQ(
        json::parse(point.Answer(R"({"op":"click","procedure":1,"a":"2","b":"5","c":"2","separator":";"})"))["x1"],
        "-0;5");
    EXPECT_EQ(point.Answer(general), R"({"text":"2;5"})");
    EXPECT_EQ(comma.Answer(general), R"({"text":"2,5"})");
    EXPECT_EQ(json::parse(comma.Answer(R"({"op":"click","procedure":1,"a":"2","b":"5,0","c":"2"})"))["x1"], "-0,5");
    EXPECT_EQ(CurrentFormatSettings.DecimalSeparator, u'#');
    CurrentFormatSettings.DecimalSeparator = u'.';
}

// The roots' boxes can be typed into as in the window: a click that fails
// before it writes them leaves the typed text, one that succeeds replaces it.
TEST(JsonlSessionTest, RootBoxesTakeTypedText) {
    jsonl::JsonlSession session(TFormatSettings{u'.'});
    const json failed =
        json::parse(session.Answer(R"({"op":"click","procedure":1,"a":"1","b":"1","c":"1","x1":"typed","x2":"too"})"));
    EXPECT_EQ(failed["failure"]["kind"], "EInvalidOp");
    EXPECT_EQ(failed["x1"], "typed");
    EXPECT_EQ(failed["x2"], "too");
    const json solved = json::parse(session.Answer(R"({"op":"click","procedure":1,"c":"-2","x2":"typed"})"));
    EXPECT_EQ(solved["x1"], "1");
    EXPECT_EQ(solved["x2"], "-2");
    EXPECT_TRUE(session.Answer(R"({"op":"click","procedure":1,"x1":5})").find("error") != std::string::npos);
}

// What the window shows after a click besides the roots: the report of a
// failure, else the fragment while the check box is ticked.
TEST(JsonlSessionTest, ClickAnswerCarriesTheReportOrTheFragment) {
    for (const auto& c : testing::kReportClickCases) {
        jsonl::JsonlSession session(TFormatSettings{u','});
        const json request = {{"op", "click"}, {"procedure", c.procedure}, {"a", U8(c.a)}, {"b", U8(c.b)},
                              {"c", U8(c.c)},  {"show_code", true}};
        const json answer = json::parse(session.Answer(request.dump()));
        EXPECT_EQ(answer["report"], U8(c.report)) << request.dump();
        EXPECT_EQ(answer["fragment"], nullptr) << request.dump();
    }
    jsonl::JsonlSession session(TFormatSettings{u','});
    for (int procedure = 1; procedure <= 3; ++procedure) {
        const std::string click = R"({"op":"click","a":"1","b":"-3","c":"2","procedure":)" + std::to_string(procedure);
        const json ticked = json::parse(session.Answer(click + R"(,"show_code":true})"));
        EXPECT_EQ(ticked["fragment"], "t14_Butt" + std::to_string(procedure) + ".txt");
        EXPECT_EQ(ticked["report"], nullptr);
        EXPECT_EQ(json::parse(session.Answer(click + "}"))["fragment"], nullptr);
    }
    // Procedure 3's rejected coefficient is no failure: the fragment follows.
    EXPECT_EQ(json::parse(session.Answer(R"({"op":"click","procedure":3,"a":"x","show_code":true})"))["fragment"],
              "t14_Butt3.txt");
    EXPECT_TRUE(json::parse(session.Answer(R"({"op":"click","procedure":1,"show_code":1})")).contains("error"));
}

// The credit line's steps: one character a request, a new shade each pass.
TEST(JsonlSessionTest, BannerTypesTheCreditLine) {
    jsonl::JsonlSession session(TFormatSettings{u','});
    const json first = json::parse(session.Answer(R"({"op":"banner","width":800,"height":600,"seed":1504728883})"));
    EXPECT_EQ(first, json::parse(R"({"index":1,"character":"(","x":264,"y":552,"red":null})"));
    std::string line;
    for (int tick = 2; tick <= 20; ++tick) {
        const json step = json::parse(session.Answer(R"({"op":"banner","width":800,"height":600})"));
        EXPECT_EQ(step["index"], tick);
        EXPECT_EQ(step["red"], nullptr);
        line += step["character"].get<std::string>();
    }
    EXPECT_EQ(line, "c) 2026 tým Kvadrat");
    EXPECT_EQ(json::parse(session.Answer(R"({"op":"banner","width":800,"height":600})")),
              json::parse(R"({"index":1,"character":"(","x":264,"y":552,"red":255})"));
    for (const char* bad : {R"({"op":"banner","width":800})", R"({"op":"banner","width":-1,"height":600})",
                            R"({"op":"banner","width":800,"height":600,"seed":-1})"})
        EXPECT_TRUE(json::parse(session.Answer(bad)).contains("error")) << bad;
}

}  // namespace
}  // namespace kvadrat
