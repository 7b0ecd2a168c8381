// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the procedure case table and the failing clicks' reports as JSON,
// for the page's tests in a browser.
#include <iostream>
#include <nlohmann/json.hpp>
#include <string_view>

#include "procedure_cases.h"
#include "report_cases.h"
#include "solver/utf.h"

namespace {

using kvadrat::Utf16ToUtf8;

// A click as the page's tests replay it: which button, and the three boxes.
nlohmann::json Click(int procedure, std::u16string_view a, std::u16string_view b, std::u16string_view c) {
    return {{"procedure", procedure}, {"a", Utf16ToUtf8(a)}, {"b", Utf16ToUtf8(b)}, {"c", Utf16ToUtf8(c)}};
}

}  // namespace

int main() {
    nlohmann::json cases = nlohmann::json::array();
    for (const auto& c : kvadrat::testing::kProcedureCases) {
        nlohmann::json row = Click(c.procedure, c.a, c.b, c.c);
        row["failure"] = c.failure ? nlohmann::json(c.failure) : nlohmann::json(nullptr);
        row["x1"] = Utf16ToUtf8(c.x1);
        row["x2"] = Utf16ToUtf8(c.x2);
        row["messages"] = c.messages;
        cases.push_back(std::move(row));
    }
    nlohmann::json reports = nlohmann::json::array();
    for (const auto& r : kvadrat::testing::kReportClickCases) {
        nlohmann::json row = Click(r.procedure, r.a, r.b, r.c);
        row["report"] = Utf16ToUtf8(r.report);
        reports.push_back(std::move(row));
    }
    std::cout << nlohmann::json{{"procedures", cases}, {"reports", reports}}.dump(1) << '\n';
    return std::cout ? 0 : 1;
}
