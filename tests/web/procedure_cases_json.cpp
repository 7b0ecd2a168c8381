// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the procedure case table and the failing clicks' reports as JSON,
// for the page's tests in a browser.
#include <iostream>
#include <nlohmann/json.hpp>

#include "procedure_cases.h"
#include "report_cases.h"
#include "solver/utf.h"

int main() {
    using kvadrat::Utf16ToUtf8;
    nlohmann::json cases = nlohmann::json::array();
    for (const auto& c : kvadrat::testing::kProcedureCases) {
        cases.push_back({{"procedure", c.procedure},
                         {"a", Utf16ToUtf8(c.a)},
                         {"b", Utf16ToUtf8(c.b)},
                         {"c", Utf16ToUtf8(c.c)},
                         {"failure", c.failure ? nlohmann::json(c.failure) : nlohmann::json(nullptr)},
                         {"x1", Utf16ToUtf8(c.x1)},
                         {"x2", Utf16ToUtf8(c.x2)},
                         {"messages", c.messages}});
    }
    nlohmann::json reports = nlohmann::json::array();
    for (const auto& r : kvadrat::testing::kReportClickCases) {
        reports.push_back({{"procedure", r.procedure},
                           {"a", Utf16ToUtf8(r.a)},
                           {"b", Utf16ToUtf8(r.b)},
                           {"c", Utf16ToUtf8(r.c)},
                           {"report", Utf16ToUtf8(r.report)}});
    }
    std::cout << nlohmann::json{{"procedures", cases}, {"reports", reports}}.dump(1) << '\n';
    return std::cout ? 0 : 1;
}
