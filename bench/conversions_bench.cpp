// SPDX-License-Identifier: GPL-3.0-or-later
// The program's number-text conversions against the C library's, on the same
// inputs in the same run. The closing block prints each of ours as a ratio of
// its baseline, so the numbers mean the same on any machine.
#include <benchmark/benchmark.h>

#include <locale.h>
#include <stdlib.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "lab/cases/golden_cases.h"
#include "lab/compare/compare.h"
#include "lab/compare/precision_line.h"
#include "lab/pictures/plot.h"
#include "lab/pictures/plot_request.h"
#include "lab/pictures/plot_svg.h"
#include "lab/pictures/precision_picture.h"
#include "lab/trace/trace.h"
#include "solver/box_model.h"
#include "solver/extended.h"
#include "solver/failures.h"
#include "solver/format_settings.h"
#include "solver/real_to_text.h"
#include "solver/text_to_real.h"
#include "solver/utf.h"

namespace {

// Coefficients as a user types them; the '.' form is the source of the others.
constexpr const char* kCoefficientTexts[] = {
    "1",
    "-3",
    "2.5",
    "0.001",
    "-12.75",
    "1E200",
    "0",
    "123456.789",
    "6.02214076E23",
    "-0.000314",
    "100",
    "-7.5",
    "42.42",
    "-1E-5",
    "3.14159265358979",
    "0.333333333333333",
};

constexpr kvadrat::TFormatSettings kCommaFormat{u','};

// Roots the procedures typically print, plus the extremes of the double range.
constexpr double kRootSamples[] = {
    -1,        2,    0.5,    -0.5,   0.866025403784439,      1 / 3.0, 1.4142135623730951,
    12345.678, 1e-5, -1e200, 1.5e-7, 1.7976931348623157e308,
};
constexpr int kRandomRoots = 20;
constexpr std::uint64_t kRandomSeed = 20240601;

std::u16string Widen(std::string_view text, char16_t separator) {
    std::u16string wide;
    for (const char c : text) wide.push_back(c == '.' ? separator : static_cast<char16_t>(c));
    return wide;
}

std::vector<std::u16string> CoefficientTexts(char16_t separator) {
    std::vector<std::u16string> texts;
    for (const char* text : kCoefficientTexts) texts.push_back(Widen(text, separator));
    return texts;
}

const std::vector<std::u16string> kCommaTexts = CoefficientTexts(u',');
const std::vector<std::u16string> kPointTexts = CoefficientTexts(u'.');

// Magnitudes spread evenly over 1e-3 … 1e6, either sign.
std::vector<double> RootValues() {
    std::vector<double> values(std::begin(kRootSamples), std::end(kRootSamples));
    std::mt19937_64 random(kRandomSeed);
    std::uniform_real_distribution<double> decade(-3.0, 6.0);
    for (int i = 0; i < kRandomRoots; ++i) {
        const double magnitude = std::pow(10.0, decade(random));
        values.push_back(random() % 2 == 0 ? magnitude : -magnitude);
    }
    return values;
}

const std::vector<double> kRoots = RootValues();

void BM_LocaleTextToReal(benchmark::State& state) {
    // A rejected text would throw out of the timed loop; find it first.
    try {
        for (const auto& text : kCommaTexts) kvadrat::LocaleTextToReal(text, kCommaFormat);
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
        return;
    }
    for (auto _ : state) {
        for (const auto& text : kCommaTexts) benchmark::DoNotOptimize(kvadrat::LocaleTextToReal(text, kCommaFormat));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kCommaTexts.size()));
}
BENCHMARK(BM_LocaleTextToReal);

void BM_PointTextToReal(benchmark::State& state) {
    // Timing the early exit of a bad text would flatter the reader.
    for (const auto& text : kPointTexts) {
        if (kvadrat::PointTextToReal(text).position != 0) {
            state.SkipWithError("a coefficient text is rejected");
            return;
        }
    }
    for (auto _ : state) {
        for (const auto& text : kPointTexts) benchmark::DoNotOptimize(kvadrat::PointTextToReal(text));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPointTexts.size()));
}
BENCHMARK(BM_PointTextToReal);

void BM_strtold(benchmark::State& state) {
    // The "C" locale keeps the environment's separator out of the baseline.
    const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    for (auto _ : state) {
        for (const char* text : kCoefficientTexts) benchmark::DoNotOptimize(strtold_l(text, nullptr, c_locale));
    }
    freelocale(c_locale);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(std::size(kCoefficientTexts)));
}
BENCHMARK(BM_strtold);

void BM_RealToGeneralText(benchmark::State& state) {
    char16_t buffer[kvadrat::kGeneralTextMax];
    char16_t* text = buffer;  // escapes, so the writes cannot be dropped
    for (auto _ : state) {
        for (const double value : kRoots) {
            benchmark::DoNotOptimize(kvadrat::RealToGeneralText(kvadrat::Extended(value), kCommaFormat, buffer));
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRoots.size()));
}
BENCHMARK(BM_RealToGeneralText);

void BM_RealToGeneralText_string(benchmark::State& state) {
    for (auto _ : state) {
        for (const double value : kRoots) {
            std::u16string text = kvadrat::RealToGeneralText(kvadrat::Extended(value), kCommaFormat);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRoots.size()));
}
BENCHMARK(BM_RealToGeneralText_string);

void BM_snprintf_g15(benchmark::State& state) {
    char buffer[32];
    char* text = buffer;
    for (auto _ : state) {
        for (const double value : kRoots) {
            benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%.15g", value));
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRoots.size()));
}
BENCHMARK(BM_snprintf_g15);

void BM_to_chars_g15(benchmark::State& state) {
    char buffer[32];
    char* text = buffer;
    for (auto _ : state) {
        for (const double value : kRoots) {
            benchmark::DoNotOptimize(std::to_chars(buffer, std::end(buffer), value, std::chars_format::general, 15));
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRoots.size()));
}
BENCHMARK(BM_to_chars_g15);

// The procedures' operations as they run, with their failure checks and the
// test for a watching observer, against the same roundings without either;
// on the roots whose products stay within the double range.
std::vector<double> ModerateRoots() {
    std::vector<double> values;
    for (const double value : kRoots)
        if (std::fabs(value) < 1e100) values.push_back(value);
    return values;
}
const std::vector<double> kModerateRoots = ModerateRoots();

void BM_CheckedArithmetic(benchmark::State& state) {
    double stored = 0;
    for (auto _ : state) {
        for (const double value : kModerateRoots) {
            const kvadrat::Extended x(value), y(value * 0.75 + 1);
            const kvadrat::Extended sum = x + y, product = x * y, quotient = x / y;
            kvadrat::Store(stored, sum - product);
            benchmark::DoNotOptimize(quotient);
            benchmark::DoNotOptimize(stored);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kModerateRoots.size()));
}
BENCHMARK(BM_CheckedArithmetic);

void BM_RoundingAlone(benchmark::State& state) {
    double stored = 0;
    for (auto _ : state) {
        for (const double value : kModerateRoots) {
            const kvadrat::Extended x(value), y(value * 0.75 + 1);
            const kvadrat::Extended sum = kvadrat::RoundedSum(x, y), product = kvadrat::RoundedProduct(x, y),
                                    quotient = kvadrat::RoundedQuotient(x, y);
            stored = kvadrat::ToDouble(kvadrat::RoundedSum(sum, -product));
            benchmark::DoNotOptimize(quotient);
            benchmark::DoNotOptimize(stored);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kModerateRoots.size()));
}
BENCHMARK(BM_RoundingAlone);

// A click of procedure 2, and the same click traced: what asking for the
// trace costs, and what not asking costs nothing of.
void BM_Click(benchmark::State& state) {
    kvadrat::BoxModel boxes;
    for (auto _ : state) kvadrat::Click(2, boxes);
}
BENCHMARK(BM_Click);

void BM_TracedClick(benchmark::State& state) {
    kvadrat::BoxModel boxes;
    kvadrat::lab::ClickTrace trace;
    for (auto _ : state) {
        kvadrat::lab::TracedClick(2, boxes, trace);
        benchmark::DoNotOptimize(trace.steps.data());
    }
}
BENCHMARK(BM_TracedClick);

// The lab's picture of each example as the window and the page ask for it:
// the comparison, then MakePlot and PlotSvg over it, against the comparison
// alone; and the time of a whole picture per example.
void BM_CompareGolden(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& example : kvadrat::lab::GoldenCases()) {
            const kvadrat::lab::Comparison comparison =
                kvadrat::lab::CompareFormulas(example.a, example.b, example.c, kvadrat::CurrentFormatSettings);
            benchmark::DoNotOptimize(comparison.rows.data());
        }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kvadrat::lab::GoldenCases().size()));
}
BENCHMARK(BM_CompareGolden)->Unit(benchmark::kMillisecond);

void BM_PlotGolden(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& example : kvadrat::lab::GoldenCases()) {
            const kvadrat::lab::Comparison comparison =
                kvadrat::lab::CompareFormulas(example.a, example.b, example.c, kvadrat::CurrentFormatSettings);
            const std::string svg = kvadrat::lab::PlotSvg(kvadrat::lab::PlotOfComparison(
                comparison, example.a, example.b, example.c, kvadrat::CurrentFormatSettings));
            benchmark::DoNotOptimize(svg.data());
        }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kvadrat::lab::GoldenCases().size()));
}
BENCHMARK(BM_PlotGolden)->Unit(benchmark::kMillisecond);

// Each example as the lab window shows it, against one click of button 1 on
// the same coefficients: the comparison with its traces and diagnosis, then
// its picture as a document. The goal is a median of at most kLabGoalMs.
constexpr double kLabGoalMs = 20;
constexpr int kLabRepetitions = 9;

const kvadrat::lab::LabCase& GoldenCase(const benchmark::State& state) {
    static const std::vector<kvadrat::lab::LabCase> cases = kvadrat::lab::GoldenCases();
    return cases.at(static_cast<std::size_t>(state.range(0)));
}

std::string CaseLabel(const kvadrat::lab::LabCase& example) {
    return kvadrat::Utf16ToUtf8(example.a) + "; " + kvadrat::Utf16ToUtf8(example.b) + "; " +
           kvadrat::Utf16ToUtf8(example.c);
}

void BM_LabPicture(benchmark::State& state) {
    const kvadrat::lab::LabCase& example = GoldenCase(state);
    for (auto _ : state) {
        const kvadrat::lab::Comparison comparison =
            kvadrat::lab::CompareFormulas(example.a, example.b, example.c, kvadrat::CurrentFormatSettings, true);
        const std::string svg = kvadrat::lab::PlotSvg(kvadrat::lab::PlotOfComparison(
            comparison, example.a, example.b, example.c, kvadrat::CurrentFormatSettings));
        benchmark::DoNotOptimize(svg.data());
    }
    state.SetLabel(CaseLabel(example));
}

void BM_Button1Click(benchmark::State& state) {
    const kvadrat::lab::LabCase& example = GoldenCase(state);
    kvadrat::BoxModel boxes;
    boxes.SetText(kvadrat::Box::Edit1, example.a);
    boxes.SetText(kvadrat::Box::Edit2, example.b);
    boxes.SetText(kvadrat::Box::Edit3, example.c);
    for (auto _ : state) {
        // A failure is a click's outcome too, and costs its throw.
        try {
            kvadrat::Click(1, boxes);
        } catch (const kvadrat::Exception&) {}
        benchmark::DoNotOptimize(boxes);
    }
    state.SetLabel(CaseLabel(example));
}

void GoldenArguments(benchmark::internal::Benchmark* benchmark) {
    for (std::size_t i = 0; i < kvadrat::lab::GoldenCases().size(); ++i) benchmark->Arg(static_cast<std::int64_t>(i));
    benchmark->Repetitions(kLabRepetitions)->ReportAggregatesOnly()->MinTime(0.05);
}
BENCHMARK(BM_LabPicture)->Apply(GoldenArguments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Button1Click)->Apply(GoldenArguments);

// The same click after the lab has computed in every format: the formats are
// the lab's, and a click of the three buttons should not pay for them.
void BM_ClickAfterFormats(benchmark::State& state) {
    for (const kvadrat::lab::Format format : kvadrat::lab::AllFormats()) {
        const kvadrat::lab::Comparison comparison =
            kvadrat::lab::CompareFormulas(u"1", u"1E-5", u"1E-7", kvadrat::CurrentFormatSettings, false, format);
        benchmark::DoNotOptimize(comparison.rows.data());
    }
    kvadrat::BoxModel boxes;
    for (auto _ : state) kvadrat::Click(2, boxes);
}
BENCHMARK(BM_ClickAfterFormats);

// The first example in each format, as the lab shows it there: the
// comparison with its diagnoses and its picture; the same goal as the
// program's own comparison.
void BM_LabFormat(benchmark::State& state) {
    const kvadrat::lab::Format format = kvadrat::lab::AllFormats()[static_cast<std::size_t>(state.range(0))];
    const kvadrat::lab::LabCase example = kvadrat::lab::GoldenCases().front();
    for (auto _ : state) {
        const kvadrat::lab::Comparison comparison = kvadrat::lab::CompareFormulas(
            example.a, example.b, example.c, kvadrat::CurrentFormatSettings, true, format);
        const std::string svg = kvadrat::lab::PlotSvg(kvadrat::lab::PlotOfComparison(
            comparison, example.a, example.b, example.c, kvadrat::CurrentFormatSettings));
        benchmark::DoNotOptimize(svg.data());
    }
    state.SetLabel(std::string(kvadrat::lab::Traits(format).name));
}
BENCHMARK(BM_LabFormat)
    ->DenseRange(0, 5)
    ->Repetitions(kLabRepetitions)
    ->ReportAggregatesOnly()
    ->Unit(benchmark::kMillisecond);

// The precision line of the first example: every format at once.
void BM_PrecisionLine(benchmark::State& state) {
    const kvadrat::lab::LabCase example = kvadrat::lab::GoldenCases().front();
    for (auto _ : state) {
        const std::string svg = kvadrat::lab::PrecisionSvg(
            kvadrat::lab::PrecisionLine(example.a, example.b, example.c, kvadrat::CurrentFormatSettings));
        benchmark::DoNotOptimize(svg.data());
    }
}
BENCHMARK(BM_PrecisionLine)->Repetitions(kLabRepetitions)->ReportAggregatesOnly()->Unit(benchmark::kMillisecond);

// The usual console table, then each of ours against its baseline.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians_[run.run_name.function_name + "/" + run.run_name.args] = {
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit), run.report_label};
            }
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            // Seconds, whatever unit a benchmark reports in; repetitions are averaged.
            Sample& sample = seconds_[run.benchmark_name()];
            sample.total += run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            ++sample.count;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        PrintRatio("LocaleTextToReal / strtold", "BM_LocaleTextToReal", "BM_strtold");
        PrintRatio("PointTextToReal / strtold", "BM_PointTextToReal", "BM_strtold");
        PrintRatio("RealToGeneralText / to_chars(%.15g)", "BM_RealToGeneralText", "BM_to_chars_g15");
        PrintRatio("RealToGeneralText / snprintf(%.15g)", "BM_RealToGeneralText", "BM_snprintf_g15");
        PrintRatio("RealToGeneralText(string) / to_chars", "BM_RealToGeneralText_string", "BM_to_chars_g15");
        PrintRatio("checked operations / rounding alone", "BM_CheckedArithmetic", "BM_RoundingAlone");
        PrintRatio("traced click / click", "BM_TracedClick", "BM_Click");
        PrintRatio("click after the lab's formats / click (goal about 1: they cost a click nothing)",
                   "BM_ClickAfterFormats", "BM_Click");
        PrintRatio("comparison and picture / comparison", "BM_PlotGolden", "BM_CompareGolden");
        PrintPer("one example's comparison and picture", "BM_PlotGolden", kvadrat::lab::GoldenCases().size());
        for (std::size_t i = 0; i < kvadrat::lab::GoldenCases().size(); ++i) PrintLabGoal(i);
        for (std::size_t i = 0; i < kvadrat::lab::AllFormats().size(); ++i) PrintMedianGoal("BM_LabFormat", i);
        PrintMedianGoal("BM_PrecisionLine", std::nullopt);
        ConsoleReporter::Finalize();
    }

private:
    struct Sample {
        double total = 0;
        int count = 0;
    };

    void PrintRatio(const char* label, const std::string& ours, const std::string& baseline) {
        const auto mine = seconds_.find(ours);
        const auto theirs = seconds_.find(baseline);
        if (mine == seconds_.end() || theirs == seconds_.end()) return;  // filtered out
        const double ratio = (mine->second.total / mine->second.count) / (theirs->second.total / theirs->second.count);
        char line[128];
        std::snprintf(line, sizeof line, "ratio %s = %.2f\n", label, ratio);
        GetOutputStream() << line;
    }

    // A benchmark's time per item in milliseconds.
    void PrintPer(const char* label, const std::string& name, std::size_t items) {
        const auto found = seconds_.find(name);
        if (found == seconds_.end()) return;
        char line[128];
        std::snprintf(line, sizeof line, "%s: %.2f ms\n", label,
                      found->second.total / found->second.count / static_cast<double>(items) * 1000);
        GetOutputStream() << line;
    }

    // An example's picture and diagnosis: its median, the goal, and the
    // median as a ratio of one click's.
    void PrintLabGoal(std::size_t example) {
        const std::string index = "/" + std::to_string(example);
        const auto picture = medians_.find("BM_LabPicture" + index);
        if (picture == medians_.end()) return;
        const double ms = picture->second.seconds * 1000;
        char line[256];
        std::snprintf(line, sizeof line, "plot plus diagnosis of %s: median %.2f ms (goal <= %.0f ms: %s)",
                      picture->second.label.c_str(), ms, kLabGoalMs, ms <= kLabGoalMs ? "met" : "MISSED");
        GetOutputStream() << line;
        const auto click = medians_.find("BM_Button1Click" + index);
        if (click != medians_.end()) {
            std::snprintf(line, sizeof line, ", ratio to a click of button 1 = %.0f",
                          picture->second.seconds / click->second.seconds);
            GetOutputStream() << line;
        }
        GetOutputStream() << "\n";
    }

    // A median against the lab's goal: a format's comparison and picture,
    // or the precision line.
    void PrintMedianGoal(const std::string& name, std::optional<std::size_t> argument) {
        const auto found = medians_.find(name + "/" + (argument ? std::to_string(*argument) : std::string()));
        if (found == medians_.end()) return;
        const double ms = found->second.seconds * 1000;
        char line[256];
        std::snprintf(line, sizeof line, "%s %s: median %.2f ms (goal <= %.0f ms: %s)\n", name.c_str() + 3,
                      found->second.label.c_str(), ms, kLabGoalMs, ms <= kLabGoalMs ? "met" : "MISSED");
        GetOutputStream() << line;
    }

    struct Median {
        double seconds = 0;
        std::string label;
    };

    std::map<std::string, Sample> seconds_;
    std::map<std::string, Median> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
