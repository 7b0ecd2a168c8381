// kvadrat-cli: solves a·x² + b·x + c = 0 as one of the window's buttons does,
// without the window.
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "solver/box_model.h"
#include "jsonl.h"
#include "solver/extended.h"
#include "solver/failures.h"
#include "solver/number_text.h"
#include "solver/utf.h"

namespace {

constexpr const char* kUsage =
    "Usage: kvadrat-cli [--procedure 1|2|3] [--separator C] A B C\n"
    "       kvadrat-cli --jsonl\n"
    "\n"
    "Solves A·x² + B·x + C = 0 as the program's button 1, 2 or 3 does (default 3)\n"
    "and prints the two root boxes, x1 and x2, one per line. Procedures 1 and 2\n"
    "read the coefficients with the decimal separator C (default: the one of the\n"
    "LC_NUMERIC locale); procedure 3 reads them with a decimal point.\n"
    "Exit status: 0 with roots, 2 when procedure 3 rejects a coefficient (its\n"
    "messages are printed), 1 on a failure (its kind and text go to stderr).\n"
    "--jsonl reads one JSON request per line and answers each with one line.\n";

int UsageError(const std::string& why) {
    std::cerr << "kvadrat-cli: " << why << "\n\n" << kUsage;
    return 64;  // EX_USAGE
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kvadrat;
    PrepareFloatingPoint();
    ReadLocaleFormatSettings();

    int procedure = 3;
    bool jsonl = false;
    std::vector<std::u16string> coefficients;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg == "--jsonl") {
            jsonl = true;
        } else if (arg == "--procedure" || arg == "--separator") {
            if (i + 1 == argc) return UsageError(std::string(arg) + " needs a value");
            const std::string_view value = argv[++i];
            if (arg == "--procedure") {
                if (value != "1" && value != "2" && value != "3") return UsageError("--procedure must be 1, 2 or 3");
                procedure = value[0] - '0';
            } else {
                const auto separator = Utf8ToUtf16(value);
                if (!separator || separator->size() != 1) return UsageError("--separator must be one character");
                CurrentFormatSettings.DecimalSeparator = (*separator)[0];
            }
        } else {
            // Anything else is a coefficient, "-3" included.
            const auto text = Utf8ToUtf16(arg);
            if (!text) return UsageError("a coefficient is not valid UTF-8");
            coefficients.push_back(*text);
        }
    }

    if (jsonl) {
        if (!coefficients.empty()) return UsageError("--jsonl takes no coefficients");
        std::ios::sync_with_stdio(false);
        cli::RunJsonl(std::cin, std::cout);
        return 0;
    }
    if (coefficients.size() != 3) return UsageError("expected three coefficients A B C");

    BoxModel boxes;
    boxes.SetText(Box::Edit1, coefficients[0]);
    boxes.SetText(Box::Edit2, coefficients[1]);
    boxes.SetText(Box::Edit3, coefficients[2]);
    try {
        Click(procedure, boxes);
    } catch (const Exception& failure) {
        std::cerr << failure.ClassName() << ": " << failure.what() << '\n';
        return 1;
    }
    const auto messages = boxes.TakeMessages();
    for (const auto& message : messages) std::cout << Utf16ToUtf8(message) << '\n';
    if (!messages.empty()) return 2;
    std::cout << Utf16ToUtf8(boxes.Text(Box::Edit4)) << '\n' << Utf16ToUtf8(boxes.Text(Box::Edit5)) << '\n';
    return 0;
}
