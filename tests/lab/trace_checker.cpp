// SPDX-License-Identifier: GPL-3.0-or-later
#include "trace_checker.h"

#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <utility>

namespace kvadrat::lab_check {

bool Enclosed(const std::string& text) {
    if (text.size() < 2 || text.front() != '(' || text.back() != ')') return false;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')' && --depth == 0 && i + 1 != text.size()) return false;
    }
    return true;
}

namespace {

using nlohmann::json;

// The digits error_ulps is printed to.
constexpr long kErrorDigits = 6;
// The digits a root box shows.
constexpr long kBoxDigits = 15;

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

const std::string* StringField(const json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string()) return nullptr;
    return &it->get_ref<const std::string&>();
}

std::string Field(const json& object, const char* name) {
    const std::string* text = StringField(object, name);
    return text ? *text : std::string();
}

// Collects problems, each with the place it was found.
class Problems {
public:
    explicit Problems(std::vector<std::string>& out) : out_(out) {}
    void Add(const std::string& where, const std::string& what) { out_.push_back(where + ": " + what); }

private:
    std::vector<std::string>& out_;
};

std::string Show(const Rational& x) { return x.Approximate(); }

// A number printed in C notation ("-0.220931", "3.5e-4790").
struct Printed {
    Decimal decimal;
    long leading_exponent = 0;  // of the first significant digit
};

std::optional<Printed> ParsePrinted(const std::string& text) {
    const auto decimal = ParseDecimal(text, ".");
    if (!decimal) return std::nullopt;
    Printed out{*decimal};
    out.leading_exponent = decimal->exponent + static_cast<long>(decimal->digits.size()) - 1;
    return out;
}

// Half a unit in the last of digits significant digits of a printed value
// whose leading digit has the given exponent.
Rational HalfUnit(long leading_exponent, long digits) {
    return Rational::Pow10(leading_exponent - (digits - 1)) / Rational(2);
}

std::string ExpectedFailure(const std::string& kind, const Image& left, const Image* right,
                            const std::optional<RoundedValue>& rounded) {
    if (kind == "/" && right->value.IsZero()) return left.value.IsZero() ? "EInvalidOp" : "EZeroDivide";
    if (kind == "sqrt" && left.value.Sign() < 0) return "EInvalidOp";
    if (rounded && rounded->overflow) return "EOverflow";
    return "";
}

// The sign of a zero an exactly rounded operation gives, rounding to nearest.
bool ZeroIsNegative(const std::string& kind, const Image& left, const Image* right, const Rational& exact) {
    if (kind == "store" || kind == "sqrt") return left.negative;
    if (kind == "*" || kind == "/") return left.negative != right->negative;
    if (!exact.IsZero()) return exact.Sign() < 0;  // a sum too small to show: cannot happen, kept for clarity
    const bool right_negative = kind == "-" ? !right->negative : right->negative;
    // Only −0 + −0 is −0; any other exact zero sum is +0.
    return left.value.IsZero() && right->value.IsZero() && left.negative && right_negative;
}

void CheckCancelledBits(const json& step, const std::string& kind, const Image& left, const Image* right,
                        const Image& result, Problems& problems) {
    const auto it = step.find("cancelled_bits");
    if (it == step.end() || !it->is_number_integer()) {
        problems.Add("cancelled_bits", "missing");
        return;
    }
    long expected = 0;
    if ((kind == "+" || kind == "-") && result.kind == Image::Class::Finite && !left.value.IsZero() &&
        !right->value.IsZero()) {
        if (result.value.IsZero()) {
            expected = 64;
        } else {
            const long top = std::max(FloorLog2(left.value), FloorLog2(right->value));
            expected = std::max(0L, top - FloorLog2(result.value));
        }
    }
    if (it->get<long>() != expected)
        problems.Add("cancelled_bits", std::to_string(it->get<long>()) + ", expected " + std::to_string(expected));
}

// error_ulps of a step whose exact outcome is the rational exact.
void CheckErrorOfExact(const std::string& printed_text, const Rational& result, const Rational& exact,
                       BinaryFormat format, Problems& problems) {
    const Rational error = (result - exact) / Rational::Pow2(UlpExponent(result, format));
    if (error.Abs() > Rational(1) / Rational(2)) problems.Add("error_ulps", "more than half an ulp: " + Show(error));
    if ((printed_text == "0") != error.IsZero()) {
        problems.Add("error_ulps", "\"" + printed_text + "\" but the error is " + Show(error));
        return;
    }
    if (error.IsZero()) return;
    const auto printed = ParsePrinted(printed_text);
    if (!printed || printed->decimal.digits.size() > static_cast<std::size_t>(kErrorDigits)) {
        problems.Add("error_ulps", "\"" + printed_text + "\" is not a number of at most 6 digits");
        return;
    }
    if (printed->decimal.value.Sign() != error.Sign())
        problems.Add("error_ulps", "\"" + printed_text + "\" has the wrong sign: the error is " + Show(error));
    if ((error - printed->decimal.value).Abs() > HalfUnit(printed->leading_exponent, kErrorDigits))
        problems.Add("error_ulps", "\"" + printed_text + "\" but the error is " + Show(error));
}

// Sqrt of a positive x: no rational root to subtract, so everything is
// decided by squares of rationals.
void CheckSqrt(const json& step, const Image& x, const Image& root, Problems& problems) {
    if (root.kind != Image::Class::Finite || root.value.Sign() <= 0) {
        problems.Add("result", "not a positive finite root");
        return;
    }
    const Rational& r = root.value;
    const RoundingInterval interval = IntervalOf(r, kExtended);
    const int below = Compare(interval.low * interval.low, x.value);
    const int above = Compare(x.value, interval.high * interval.high);
    if (below > 0 || above > 0 || (!interval.ends_included && (below == 0 || above == 0)))
        problems.Add("result", "not the correctly rounded root of " + Show(x.value) + ": " + Show(r));
    const Rational ulp = Rational::Pow2(UlpExponent(r, kExtended));
    const Rational half = ulp / Rational(2);
    if ((r - half) * (r - half) > x.value || x.value > (r + half) * (r + half))
        problems.Add("error_ulps", "the root is more than half an ulp off");

    const std::string* printed_text = StringField(step, "error_ulps");
    if (!printed_text) {
        problems.Add("error_ulps", "missing");
        return;
    }
    // result − √x has the sign of result² − x.
    const int sign = Compare(r * r, x.value);
    if ((*printed_text == "0") != (sign == 0)) {
        problems.Add("error_ulps", "\"" + *printed_text + "\" but root² − x has sign " + std::to_string(sign));
        return;
    }
    if (sign == 0) return;
    const auto printed = ParsePrinted(*printed_text);
    if (!printed || printed->decimal.digits.size() > static_cast<std::size_t>(kErrorDigits)) {
        problems.Add("error_ulps", "\"" + *printed_text + "\" is not a number of at most 6 digits");
        return;
    }
    if (printed->decimal.value.Sign() != sign)
        problems.Add("error_ulps", "\"" + *printed_text + "\" has the wrong sign");
    // √x lies in [r − (e + h)·ulp, r − (e − h)·ulp] for the printed e.
    const Rational h = HalfUnit(printed->leading_exponent, kErrorDigits);
    const Rational low = r - (printed->decimal.value + h) * ulp;
    const Rational high = r - (printed->decimal.value - h) * ulp;
    if (low.Sign() < 0 || low * low > x.value || x.value > high * high)
        problems.Add("error_ulps", "\"" + *printed_text + "\" does not match the root's error");
}

// Splits text at its last top-level operator among ops (each with its
// spaces, " + "), or returns nothing.
std::optional<std::pair<std::string, std::string>> SplitAt(const std::string& text,
                                                           std::initializer_list<const char*> ops, char& op) {
    int depth = 0;
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')') --depth;
        if (depth != 0 || i == 0 || text[i - 1] != ' ' || i + 1 >= text.size() || text[i + 1] != ' ') continue;
        for (const char* candidate : ops)
            if (text[i] == candidate[1]) {
                found = i;
                op = text[i];
            }
    }
    if (!found) return std::nullopt;
    return std::pair{Trim(text.substr(0, *found)), Trim(text.substr(*found + 1))};
}

std::optional<std::pair<std::string, std::string>> SplitBinary(const std::string& text, char& op) {
    if (auto sum = SplitAt(text, {" + ", " - "}, op)) return sum;
    return SplitAt(text, {" * ", " / "}, op);
}

std::string Negated(std::string hex) {
    const int digit = hex[0] <= '9' ? hex[0] - '0' : hex[0] - 'a' + 10;
    const int flipped = digit ^ 8;
    hex[0] = static_cast<char>(flipped < 10 ? '0' + flipped : 'a' + flipped - 10);
    return hex;
}

// Follows the procedure's values by the code's own names: what each
// operand of a step must be, from the steps before it.
class DataFlow {
public:
    std::optional<std::string> Evaluate(std::string text) const {
        text = Trim(text);
        while (Enclosed(text)) text = Trim(text.substr(1, text.size() - 2));
        if (text == "kFour") return "40018000000000000000";
        if (text == "kTwo") return "40008000000000000000";
        if (text == "a" || text == "b" || text == "c")
            return Stored(text == "a" ? "CoefA" : text == "b" ? "CoefB" : "CoefC");
        if (const auto it = named_.find(text); it != named_.end()) return it->second;
        if (text.rfind("Extended(", 0) == 0 && Enclosed(text.substr(8)))
            return Stored(text.substr(9, text.size() - 10));
        char op = 0;
        if (text.front() == '-' && !SplitBinary(text, op)) {
            const auto inner = Evaluate(text.substr(1));
            if (inner) return Negated(*inner);
            return std::nullopt;
        }
        if (const auto it = memo_.find(text); it != memo_.end()) return it->second;
        return std::nullopt;
    }

    void Check(const json& step, const std::string& kind, Problems& problems) {
        const std::string expression = Field(step, "expression");
        const auto expect = [&](const char* operand, const std::string& text) {
            const auto value = Evaluate(text);
            if (!value) {
                problems.Add(operand, "\"" + text + "\" is no value computed before");
            } else if (Field(step, operand) != *value) {
                problems.Add(operand, Field(step, operand) + " is not " + text + " = " + *value);
            }
        };
        if (kind == "sqrt") {
            if (expression.rfind("Sqrt(", 0) != 0 || !Enclosed(expression.substr(4))) {
                problems.Add("expression", "not a Sqrt(…)");
            } else {
                expect("left", expression.substr(5, expression.size() - 6));
            }
        } else if (kind == "store") {
            const std::string target = Field(step, "target");
            const auto comma = expression.find(", ");
            if (expression.rfind("Store(", 0) != 0 || comma == std::string::npos || expression.back() != ')') {
                problems.Add("expression", "not a Store(…)");
                return;
            }
            const std::string variable = expression.substr(6, comma - 6);
            const std::string value = expression.substr(comma + 2, expression.size() - comma - 3);
            const bool coefficient = value == "read.value" || value.rfind("LocaleTextToReal(", 0) == 0;
            if (coefficient) {
                // Which coefficient: the one whose box was read last.
                const std::string expected = last_read_ == "Edit1"   ? "CoefA"
                                             : last_read_ == "Edit2" ? "CoefB"
                                                                     : "CoefC";
                if (target != expected || (variable != "coefficient" && variable != expected))
                    problems.Add("target", target + " after reading " + last_read_ + " by " + expression);
            } else {
                if (variable != target) problems.Add("target", target + " but the code stores " + variable);
                expect("left", value);
            }
        } else {
            char op = 0;
            const auto operands = SplitBinary(expression, op);
            if (!operands || std::string(1, op) != kind) {
                problems.Add("expression", "\"" + expression + "\" is not a " + kind);
            } else {
                expect("left", operands->first);
                expect("right", operands->second);
            }
        }
    }

    void Done(const json& step, const std::string& kind) {
        const std::string expression = Field(step, "expression");
        const std::string result = Field(step, "result");
        memo_[expression] = result;
        const std::string code = Field(step, "code");
        const std::string declaration = "const Extended ";
        if (code.rfind(declaration, 0) == 0) {
            const auto equals = code.find(" = ");
            if (equals != std::string::npos && code.substr(equals + 3) == expression + ";")
                named_[code.substr(declaration.size(), equals - declaration.size())] = result;
        }
        if (kind == "store") stored_[Field(step, "target")] = result;
    }

    void Read(const std::string& box) { last_read_ = box; }

    std::optional<std::string> Stored(const std::string& variable) const {
        const auto it = stored_.find(variable);
        if (it == stored_.end()) return std::nullopt;
        return it->second;
    }

private:
    std::map<std::string, std::string> stored_, named_, memo_;
    std::string last_read_;
};

bool InFragment(const std::string& code, const std::vector<std::string>& lines) {
    for (const auto& line : lines)
        if (line == code) return true;
    return false;
}

// The click's final stores against the boxes it wrote.
void CheckRoots(const json& answer, const std::vector<const json*>& writes, const DataFlow& flow, int procedure,
                char separator, Problems& problems) {
    std::map<std::string, std::string> written;
    for (const json* write : writes) written[Field(*write, "target")] = Field(*write, "text");
    if (written.size() != 2 || !written.contains("Edit4") || !written.contains("Edit5")) {
        problems.Add("writes", "the click did not write Edit4 and Edit5 once each");
        return;
    }
    if (Field(answer, "x1") != written["Edit4"] || Field(answer, "x2") != written["Edit5"])
        problems.Add("x1/x2", "the answer's roots are not the texts written");
    const auto discriminant = flow.Stored("Discriminant");
    if (procedure != 1 && !discriminant) {
        problems.Add("Discriminant", "never stored");
        return;
    }
    const bool complex = procedure != 1 && ParseH80(*discriminant)->value.Sign() < 0;
    const auto image = [&flow, &problems](const char* variable) -> std::optional<Image> {
        const auto stored = flow.Stored(variable);
        if (!stored) {
            problems.Add(variable, "never stored");
            return std::nullopt;
        }
        return ParseH80(*stored);
    };
    if (!complex) {
        if (flow.Stored("RealPart") || flow.Stored("ImagPart"))
            problems.Add("branch", "RealPart or ImagPart stored for a discriminant ≥ 0");
        const std::pair<const char*, const char*> roots[] = {{"RootX1", "Edit4"}, {"RootX2", "Edit5"}};
        for (const auto& [variable, box] : roots) {
            const auto value = image(variable);
            if (!value) continue;
            for (const auto& problem : CheckRootText(written[box], *value, separator))
                problems.Add(std::string(box) + " \"" + written[box] + "\" from " + variable, problem);
        }
        return;
    }
    if (flow.Stored("RootX1") || flow.Stored("RootX2"))
        problems.Add("branch", "real roots stored for a discriminant < 0");
    const auto real = image("RealPart"), imaginary = image("ImagPart");
    if (!real || !imaginary) return;
    const std::pair<const char*, const char*> boxes[] = {{"Edit4", "+i"}, {"Edit5", "\xE2\x80\x93i"}};
    for (const auto& [box, between] : boxes) {
        const std::string& text = written[box];
        const auto at = text.find(between);
        if (at == std::string::npos) {
            problems.Add(box, "\"" + text + "\" is not re" + between + "im");
            continue;
        }
        const std::pair<std::string, const Image*> pieces[] = {
            {text.substr(0, at), &*real}, {text.substr(at + std::string(between).size()), &*imaginary}};
        for (const auto& [piece, value] : pieces)
            for (const auto& problem : CheckRootText(piece, *value, separator))
                problems.Add(std::string(box) + " \"" + text + "\"", problem);
    }
}

}  // namespace

Fragments ReadFragments(const std::string& data_folder) {
    Fragments fragments;
    for (int k = 0; k < 3; ++k) {
        std::ifstream file(data_folder + "/t14_Butt" + std::to_string(k + 1) + ".txt", std::ios::binary);
        std::stringstream content;
        content << file.rdbuf();
        std::string text = content.str();
        if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) fragments.lines[k].push_back(Trim(line));
    }
    return fragments;
}

std::vector<std::string> CheckOperation(const json& step) {
    std::vector<std::string> out;
    Problems problems(out);
    const std::string kind = Field(step, "kind");
    const bool binary = kind == "+" || kind == "-" || kind == "*" || kind == "/";
    if (!binary && kind != "sqrt" && kind != "store") {
        problems.Add("kind", "\"" + kind + "\" is no operation");
        return out;
    }
    const auto left = ParseH80(Field(step, "left"));
    const auto right = binary ? ParseH80(Field(step, "right")) : std::optional<Image>(Image{});
    const auto result = ParseH80(Field(step, "result"));
    if (!left || !right || !result) {
        problems.Add("images", "left, right or result is not a 20-digit image");
        return out;
    }
    if (binary != step.contains("right")) problems.Add("right", binary ? "missing" : "present");
    for (const auto& [name, image] : {std::pair{"left", &*left}, std::pair{"right", &*right}})
        if (image->kind != Image::Class::Finite || !image->canonical)
            problems.Add(name, "not a finite value in canonical form");
    if (!result->canonical) problems.Add("result", "not in canonical form");
    if (!out.empty()) return out;

    const std::string failure = step.contains("failure") && step["failure"].is_string() ? Field(step, "failure") : "";
    const json& error = step.contains("error_ulps") ? step["error_ulps"] : json();
    const BinaryFormat format = kind == "store" ? kDouble : kExtended;

    // The exact outcome, where it is rational.
    std::optional<Rational> exact;
    if (kind == "+") exact = left->value + right->value;
    if (kind == "-") exact = left->value - right->value;
    if (kind == "*") exact = left->value * right->value;
    if (kind == "/" && !right->value.IsZero()) exact = left->value / right->value;
    if (kind == "store") exact = left->value;
    if (kind == "sqrt" && left->value.IsZero()) exact = left->value;
    std::optional<RoundedValue> rounded;
    if (exact) rounded = RoundToFormat(*exact, format);

    const std::string expected_failure = ExpectedFailure(kind, *left, &*right, rounded);
    if (failure != expected_failure)
        problems.Add("failure", "\"" + failure + "\", expected \"" + expected_failure + "\"");
    if (!expected_failure.empty()) {
        if (!error.is_null()) problems.Add("error_ulps", "given for a failed step");
        // What the unit would have made of it: NaN, or an infinity signed
        // as the exact outcome.
        if (expected_failure == "EInvalidOp") {
            if (result->kind != Image::Class::NaN) problems.Add("result", "not a NaN for an invalid operation");
        } else {
            const bool negative =
                kind == "/" && right->value.IsZero() ? left->negative != right->negative : exact->Sign() < 0;
            if (result->kind != Image::Class::Infinity || result->negative != negative)
                problems.Add("result", "not the infinity of the exact outcome's sign");
        }
        CheckCancelledBits(step, kind, *left, &*right, *result, problems);
        return out;
    }
    if (result->kind != Image::Class::Finite) {
        problems.Add("result", "not finite for a step that did not fail");
        return out;
    }
    if (!error.is_string()) {
        problems.Add("error_ulps", "missing for a step that did not fail");
        return out;
    }
    if (kind == "sqrt" && !exact) {
        CheckSqrt(step, *left, *result, problems);
    } else {
        if (result->value != rounded->value) {
            problems.Add("result", Show(result->value) + " is not the correctly rounded " + Show(rounded->value) +
                                       " of " + Show(*exact));
        } else if (result->value.IsZero() && result->negative != ZeroIsNegative(kind, *left, &*right, *exact)) {
            problems.Add("result", "zero of the wrong sign");
        }
        if (!IsRepresentable(result->value, format)) problems.Add("result", "not representable in its format");
        CheckErrorOfExact(error.get<std::string>(), result->value, *exact, format, problems);
    }
    CheckCancelledBits(step, kind, *left, &*right, *result, problems);
    return out;
}

std::vector<std::string> CheckRootText(std::string_view text, const Image& stored, char separator) {
    std::vector<std::string> out;
    if (stored.kind != Image::Class::Finite) {
        out.push_back("the stored root is not finite");
        return out;
    }
    if (!IsRepresentable(stored.value, kDouble)) out.push_back("the stored root is no double");
    const auto decimal = ParseDecimal(text, std::string_view(&separator, 1));
    if (!decimal) {
        out.push_back("not a number with the separator '" + std::string(1, separator) + "'");
        return out;
    }
    if (decimal->digits.size() > static_cast<std::size_t>(kBoxDigits)) out.push_back("more than 15 significant digits");
    if (decimal->trailing_zero) out.push_back("a trailing zero");
    if (stored.value.IsZero()) {
        if (!decimal->value.IsZero()) out.push_back("not zero, the value stored: " + Show(decimal->value));
        return out;
    }
    // The program rounds to 18 digits first and those half up to 15, so a
    // value within a unit of the 18th digit from a tie may round away from
    // it: the text is within half a unit of the 15th digit plus that unit.
    const long leading = FloorLog10(stored.value);
    const Rational bound = HalfUnit(leading, kBoxDigits) + Rational::Pow10(leading - 17);
    if ((decimal->value - stored.value).Abs() > bound) out.push_back("not " + Show(stored.value) + " to 15 digits");
    return out;
}

std::vector<std::string> CheckClick(const json& request, const json& answer, char separator,
                                    const Fragments& fragments) {
    std::vector<std::string> out;
    Problems problems(out);
    const int procedure = request.value("procedure", 0);
    if (procedure < 1 || procedure > 3) {
        problems.Add("request", "no procedure");
        return out;
    }
    if (!answer.contains("trace") || !answer["trace"].contains("steps") || !answer["trace"]["steps"].is_array() ||
        !answer["trace"].contains("columns")) {
        problems.Add("answer", "no trace");
        return out;
    }
    const json& steps = answer["trace"]["steps"];
    const std::size_t columns = answer["trace"]["columns"].size();
    const std::string answer_failure =
        answer.contains("failure") && answer["failure"].is_object() ? answer["failure"].value("kind", "") : "";

    DataFlow flow;
    std::vector<const json*> writes;
    bool input_error = false;
    std::string trace_failure;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const json& step = steps[i];
        const std::string kind = Field(step, "kind");
        const std::string code = Field(step, "code");
        const std::string expression = Field(step, "expression");
        const std::string where = "step " + std::to_string(i + 1) + " (" + kind + " " + expression + ")";
        std::vector<std::string> local;
        Problems here(local);

        if (code.empty()) {
            here.Add("code", "no line of code");
        } else if (!InFragment(code, fragments.lines[procedure - 1])) {
            here.Add("code", "\"" + code + "\" is not a line of t14_Butt" + std::to_string(procedure) + ".txt");
        }
        if (expression.empty() || code.find(expression) == std::string::npos)
            here.Add("expression", "\"" + expression + "\" is not part of its line");
        if (!step.contains("cells") || !step["cells"].is_array() || step["cells"].size() != columns)
            here.Add("cells", "not one text per column");

        const std::string failure =
            step.contains("failure") && step["failure"].is_string() ? Field(step, "failure") : "";
        if (!failure.empty()) {
            if (!trace_failure.empty()) here.Add("failure", "a second failure");
            trace_failure = failure;
            if (i + 1 != steps.size()) here.Add("failure", "steps follow a failure");
        }

        if (kind == "read") {
            const std::string box = Field(step, "target");
            flow.Read(box);
            const char* names[] = {"a", "b", "c"};
            const bool coefficient_box = box.size() == 5 && box.rfind("Edit", 0) == 0 && box[4] >= '1' && box[4] <= '3';
            if (!coefficient_box) {
                here.Add("target", "reads " + box);
            } else if (const char* name = names[box[4] - '1'];
                       request.contains(name) && request[name] != Field(step, "text")) {
                here.Add("text", "\"" + Field(step, "text") + "\" is not what was typed into " + box);
            }
        } else if (kind == "write") {
            writes.push_back(&step);
        } else if (kind == "message") {
            input_error = true;
            if (procedure != 3) here.Add("message", "only procedure 3 reports input errors itself");
        } else if (kind == "convert") {
            if (failure != "EConvertError" && failure != "EOverflow")
                here.Add("failure", "a conversion fails otherwise");
        } else if (kind == "+" || kind == "-" || kind == "*" || kind == "/" || kind == "sqrt" || kind == "store") {
            for (const auto& problem : CheckOperation(step)) local.push_back(problem);
            flow.Check(step, kind, here);
            if (failure.empty()) flow.Done(step, kind);
        } else {
            here.Add("kind", "unknown");
        }
        for (const auto& problem : local) out.push_back(where + ": " + problem);
    }

    if (trace_failure != answer_failure)
        problems.Add("failure", "the trace ends in \"" + trace_failure + "\", the click in \"" + answer_failure + "\"");
    if (!answer_failure.empty()) {
        // Only procedure 3's report of a refused text comes before a failure.
        if (!writes.empty() && !input_error) problems.Add("writes", "a failed click wrote its boxes");
        return out;
    }
    if (input_error) {
        if (flow.Stored("Discriminant")) problems.Add("input error", "solved after an input error");
        for (const json* write : writes)
            if (Field(*write, "text") != Field(answer, "x1") || Field(answer, "x1") != Field(answer, "x2"))
                problems.Add("input error", "the boxes do not show the text written");
        return out;
    }
    CheckRoots(answer, writes, flow, procedure, separator, problems);
    return out;
}

}  // namespace kvadrat::lab_check
