// SPDX-License-Identifier: GPL-3.0-or-later
// The operands the code tables name, against the expressions they show: each
// operation's expression written again from its operands' sources must be
// the expression itself, and each part of a line computed once and used once.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "lab/trace/replay.h"
#include "lab/trace/trace.h"
#include "lab/trace/trace_code.h"
#include "solver/box_model.h"
#include "solver/failures.h"

namespace kvadrat::lab_check {
namespace {

using lab::CodeOperation;
using lab::OperandSource;
using lab::StepKind;
using From = OperandSource::From;

// How the code writes the value an operand names: a working value by the
// name its line declares, a stored variable as Extended(it), any other row
// by its expression; an empty text for a source of nothing.
std::string Text(const std::vector<CodeOperation>& rows, const OperandSource& source, int procedure,
                 lab::Variable stored) {
    std::string text;
    switch (source.from) {
        case From::Nothing: return {};
        case From::Constant: text = source.constant == 4 ? "kFour" : source.constant == 2 ? "kTwo" : "?"; break;
        case From::Coefficient:
            text = std::string(1, static_cast<char>('a' + static_cast<int>(source.coefficient)));
            break;
        case From::Converted:
            text = procedure == 3 ? "read.value"
                                  : "LocaleTextToReal(form.Text(Box::Edit" +
                                        std::to_string(static_cast<int>(stored) + 1) + "), CurrentFormatSettings)";
            break;
        case From::Step: {
            const CodeOperation& row = rows[static_cast<std::size_t>(source.step)];
            const std::string code(row.code), expression(row.expression);
            const std::string declaration = "const Extended ";
            const auto equals = code.find(" = ");
            if (row.kind == StepKind::Store) {
                text = "Extended(" + std::string(row.variable ? lab::VariableName(*row.variable) : "?") + ")";
            } else if (code.starts_with(declaration) && equals != std::string::npos &&
                       code.substr(equals + 3) == expression + ";") {
                text = code.substr(declaration.size(), equals - declaration.size());
            } else {
                text = expression;
            }
            break;
        }
    }
    return source.negated ? "-" + text : text;
}

// Whether the row's expression is its operation on its operands' texts.
bool Writes(const CodeOperation& row, const std::string& left, const std::string& right, int procedure) {
    const std::string expression(row.expression);
    switch (row.kind) {
        case StepKind::Sqrt: return expression == "Sqrt(" + left + ")";
        case StepKind::Store: {
            if (!row.variable) return false;
            const bool coefficient = *row.variable <= lab::Variable::CoefC;
            const std::string target =
                procedure == 3 && coefficient ? "coefficient" : std::string(lab::VariableName(*row.variable));
            return expression == "Store(" + target + ", " + left + ")";
        }
        default: break;
    }
    const std::map<StepKind, std::string> operators = {
        {StepKind::Add, " + "}, {StepKind::Subtract, " - "}, {StepKind::Multiply, " * "}, {StepKind::Divide, " / "}};
    for (const std::string& l : {left, "(" + left + ")"})
        for (const std::string& r : {right, "(" + right + ")"})
            if (expression == l + operators.at(row.kind) + r) return true;
    return false;
}

TEST(LabTraceCodeTest, EveryOperandNamesWhatItsExpressionWrites) {
    for (int procedure = 1; procedure <= 3; ++procedure) {
        SCOPED_TRACE("procedure " + std::to_string(procedure));
        const std::vector<CodeOperation> rows = lab::CodeOperations(procedure);
        ASSERT_GT(rows.size(), 20u);
        std::vector<std::vector<int>> users(rows.size());
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const CodeOperation& row = rows[k];
            SCOPED_TRACE(std::string(row.expression) + " in " + std::string(row.code));
            const bool unary = row.kind == StepKind::Sqrt || row.kind == StepKind::Store;
            EXPECT_NE(row.left.from, From::Nothing);
            EXPECT_EQ(row.right.from == From::Nothing, unary);
            EXPECT_EQ(row.variable.has_value(), row.kind == StepKind::Store);
            const bool coefficient = row.variable && *row.variable <= lab::Variable::CoefC;
            // The coefficients are stored from their texts and nothing else is.
            EXPECT_EQ(row.left.from == From::Converted, coefficient);
            EXPECT_NE(row.right.from, From::Converted);
            bool sources = true;
            for (const OperandSource* source : {&row.left, &row.right}) {
                if (source->from != From::Step) continue;
                sources = sources && source->step >= 0 && source->step < static_cast<int>(k);
                EXPECT_TRUE(sources) << "a step of no row before: " << source->step;
                if (sources) users[static_cast<std::size_t>(source->step)].push_back(static_cast<int>(k));
            }
            if (!sources) continue;
            const lab::Variable stored = row.variable.value_or(lab::Variable::CoefA);
            EXPECT_TRUE(Writes(row, Text(rows, row.left, procedure, stored), Text(rows, row.right, procedure, stored),
                               procedure))
                << "its operands write " << Text(rows, row.left, procedure, stored) << " and "
                << Text(rows, row.right, procedure, stored);
        }
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const CodeOperation& row = rows[k];
            if (row.kind == StepKind::Store) continue;
            SCOPED_TRACE(std::string(row.expression) + " in " + std::string(row.code));
            // A part of a line without a name of its own is used once, in its
            // line; a named working value at least once, after its line.
            const bool named = Text(rows, {.from = From::Step, .step = static_cast<int>(k)}, procedure, {}) !=
                               std::string(row.expression);
            if (named) {
                ASSERT_FALSE(users[k].empty());
                for (const int user : users[k]) EXPECT_NE(rows[static_cast<std::size_t>(user)].code, row.code);
            } else {
                ASSERT_EQ(users[k].size(), 1u);
                EXPECT_EQ(rows[static_cast<std::size_t>(users[k][0])].code, row.code);
            }
        }
    }
}

}  // namespace
}  // namespace kvadrat::lab_check
