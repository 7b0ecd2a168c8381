// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/compare.h"

#include <algorithm>
#include <cstdint>

#include "lab/mpfr_scope.h"
#include "solver/box_model.h"
#include "solver/failures.h"
#include "solver/format_settings.h"
#include "solver/procedures.h"
#include "solver/real_to_text.h"
#include "solver/text_to_real.h"

namespace kvadrat::lab {
namespace {

// The procedures' working values, put back as they were after the buttons ran
// here, so that the comparison changes nothing a later click could see.
class WorkingValuesKept {
public:
    WorkingValuesKept() = default;
    WorkingValuesKept(const WorkingValuesKept&) = delete;
    WorkingValuesKept& operator=(const WorkingValuesKept&) = delete;
    ~WorkingValuesKept() {
        CoefA = a_, CoefB = b_, CoefC = c_, RootX1 = x1_, RootX2 = x2_, Discriminant = d_, RealPart = real_,
        ImagPart = imaginary_;
        InputErrorCount = errors_, ConversionErrorPos = position_;
    }

private:
    double a_ = CoefA, b_ = CoefB, c_ = CoefC, x1_ = RootX1, x2_ = RootX2, d_ = Discriminant, real_ = RealPart,
           imaginary_ = ImagPart;
    std::int32_t errors_ = InputErrorCount, position_ = ConversionErrorPos;
};

std::u16string Text(Extended value) { return RealToGeneralText(value, CurrentFormatSettings); }

void SetRoots(RootsRow& row, RootKind kind, Root x1, std::optional<Root> x2) {
    row.kind = kind;
    row.x1 = x1;
    row.x2 = x2;
    if (kind == RootKind::ComplexPair) {
        // As the boxes write a pair: x1 = re+i·im, x2 = re–i·im.
        row.x1_text = Text(x1.real) + u"+i" + Text(x1.imaginary);
        row.x2_text = Text(x2->real) + u"\u2013i" + Text(-x2->imaginary);
    } else {
        row.x1_text = Text(x1.real);
        if (x2) row.x2_text = Text(x2->real);
    }
}

RootsRow ButtonRow(int procedure, const std::u16string& a, const std::u16string& b, const std::u16string& c,
                   bool traced) {
    RootsRow row{static_cast<Method>(procedure - 1)};
    BoxModel boxes;
    boxes.SetText(Box::Edit1, a);
    boxes.SetText(Box::Edit2, b);
    boxes.SetText(Box::Edit3, c);
    try {
        if (traced) {
            row.trace.emplace();
            TracedClick(procedure, boxes, *row.trace);
        } else {
            Click(procedure, boxes);
        }
    } catch (const Exception& failure) {
        row.failure = failure.ClassName();
        row.failure_message = failure.Message();
        return row;
    }
    if (procedure == 3 && InputErrorCount != 0) {
        row.kind = RootKind::InputError;
        row.x1_text = boxes.Text(Box::Edit4);
        row.x2_text = boxes.Text(Box::Edit5);
        row.failure_message = kInputErrorMessage;
        return row;
    }
    const bool complex = procedure != 1 && Discriminant < 0;
    if (complex) {
        row.kind = RootKind::ComplexPair;
        row.x1 = Root{Extended(RealPart), Extended(ImagPart)};
        row.x2 = Root{Extended(RealPart), -Extended(ImagPart)};
    } else {
        row.kind = RootX1 == RootX2 ? RootKind::Double : RootKind::TwoReal;
        row.x1 = Root{Extended(RootX1), Extended()};
        row.x2 = Root{Extended(RootX2), Extended()};
    }
    row.x1_text = boxes.Text(Box::Edit4);
    row.x2_text = boxes.Text(Box::Edit5);
    return row;
}

// q = −(b + sgn b·√D)/2, x1 = c/q and x2 = q/a for b ≥ 0 (the other way
// round for b < 0), in the core's extended arithmetic from the stored
// coefficients; D itself is not stored.
RootsRow StableRow(double stored_a, double stored_b, double stored_c) {
    RootsRow row{Method::Stable};
    try {
        const Extended a(stored_a), b(stored_b), c(stored_c), two(2.0), four(4.0);
        const Extended d = b * b - four * a * c;
        if (d < Extended()) {
            const Extended real = -b / (two * a), imaginary = Sqrt(-d) / (two * a);
            SetRoots(row, RootKind::ComplexPair, {real, imaginary}, Root{real, -imaginary});
        } else if (d == Extended()) {
            const Extended x = -b / (two * a);
            SetRoots(row, RootKind::Double, {x, {}}, Root{x, {}});
        } else {
            const Extended s = Sqrt(d);
            const bool b_negative = b < Extended();
            const Extended q = b_negative ? (s - b) / two : -(b + s) / two;
            const Extended by_a = q / a, by_q = c / q;
            SetRoots(row, RootKind::TwoReal, {b_negative ? by_a : by_q, {}}, Root{b_negative ? by_q : by_a, {}});
        }
    } catch (const Exception& failure) {
        row.failure = failure.ClassName();
        row.failure_message = failure.Message();
    }
    return row;
}

// x rounded to 64 bits where the bits computed settle it; from a value with
// at most four ulps of error at its own precision.
bool RoundIfSettled(mpfr_srcptr x, Extended& out) {
    if (!mpfr_can_round(x, mpfr_get_prec(x) - 3, MPFR_RNDN, MPFR_RNDZ, 65)) return false;
    out = ToExtended(x);
    return true;
}

// The exact roots of the stored coefficients, each rounded once to extended.
struct ExactRoots {
    RootKind kind;
    Root x1, x2;
};

ExactRoots SolveExactly(double stored_a, double stored_b, double stored_c) {
    const WideExponents wide;
    const Big a(stored_a), b(stored_b), c(stored_c);
    Big quotient;
    const auto rounded_quotient = [&quotient](mpfr_srcptr x, mpfr_srcptr y) {
        mpfr_div(quotient.get(), x, y, MPFR_RNDN);  // exact inputs: rounded once
        return ToExtended(quotient.get());
    };
    if (mpfr_zero_p(a.get())) {
        if (mpfr_zero_p(b.get())) return {mpfr_zero_p(c.get()) ? RootKind::Every : RootKind::None, {}, {}};
        Big minus_c;
        mpfr_neg(minus_c.get(), c.get(), MPFR_RNDN);
        const Extended x = rounded_quotient(minus_c.get(), b.get());
        return {RootKind::Linear, {x, {}}, {x, {}}};
    }
    // Every product and sum of doubles below is exact at this precision.
    constexpr long kExact = 4400;
    Big d, four_ac, two_a, minus_b;
    for (Big* x : {&d, &four_ac, &two_a, &minus_b}) x->SetPrecision(kExact);
    mpfr_mul(d.get(), b.get(), b.get(), MPFR_RNDN);
    mpfr_mul(four_ac.get(), a.get(), c.get(), MPFR_RNDN);
    mpfr_mul_2ui(four_ac.get(), four_ac.get(), 2, MPFR_RNDN);
    mpfr_sub(d.get(), d.get(), four_ac.get(), MPFR_RNDN);
    mpfr_mul_2ui(two_a.get(), a.get(), 1, MPFR_RNDN);
    mpfr_neg(minus_b.get(), b.get(), MPFR_RNDN);

    if (mpfr_zero_p(d.get())) {
        const Extended x = rounded_quotient(minus_b.get(), two_a.get());
        return {RootKind::Double, {x, {}}, {x, {}}};
    }
    const bool complex = mpfr_sgn(d.get()) < 0;
    if (complex) mpfr_neg(d.get(), d.get(), MPFR_RNDN);
    // √|D| to more and more bits until the roots' 64 bits are settled; a
    // root that is exact makes everything after it exact.
    for (long precision = 128;; precision *= 2) {
        // Past this the roots are as good as settled; MPFR's own bound on
        // how close a root of a quadratic comes to a rounding boundary is
        // far below it.
        const bool last = precision >= 65536;
        Big s, q, x, y;
        s.SetPrecision(precision);
        const bool square = mpfr_sqrt(s.get(), d.get(), MPFR_RNDN) == 0;
        for (Big* v : {&x, &y}) v->SetPrecision(precision);
        // With an exact root, q is exact at the width of both its terms.
        q.SetPrecision(square ? precision + kExact : precision);
        if (complex) {
            // x1 = −b/2a + i·√|D|/2a.
            const Extended real = rounded_quotient(minus_b.get(), two_a.get());
            Extended imaginary;
            if (square) {
                imaginary = rounded_quotient(s.get(), two_a.get());
            } else {
                mpfr_div(x.get(), s.get(), two_a.get(), MPFR_RNDN);
                if (!RoundIfSettled(x.get(), imaginary) && !last) continue;
                imaginary = ToExtended(x.get());
            }
            return {RootKind::ComplexPair, {real, imaginary}, {real, -imaginary}};
        }
        // q = −(b + sgn b·√D)/2 has no cancellation; its roots q/a and c/q.
        const bool b_negative = mpfr_sgn(b.get()) < 0;
        if (b_negative) {
            mpfr_sub(q.get(), s.get(), b.get(), MPFR_RNDN);
        } else {
            mpfr_add(q.get(), b.get(), s.get(), MPFR_RNDN);
            mpfr_neg(q.get(), q.get(), MPFR_RNDN);
        }
        mpfr_div_2ui(q.get(), q.get(), 1, MPFR_RNDN);
        Extended by_a, by_q;
        if (square) {
            by_a = rounded_quotient(q.get(), a.get());
            by_q = rounded_quotient(c.get(), q.get());
        } else {
            mpfr_div(x.get(), q.get(), a.get(), MPFR_RNDN);
            mpfr_div(y.get(), c.get(), q.get(), MPFR_RNDN);
            const bool settled = RoundIfSettled(x.get(), by_a) && RoundIfSettled(y.get(), by_q);
            if (!settled && !last) continue;
            by_a = ToExtended(x.get());
            by_q = ToExtended(y.get());
        }
        return {RootKind::TwoReal, {b_negative ? by_a : by_q, {}}, {b_negative ? by_q : by_a, {}}};
    }
}

// The significant digits of answer that agree with truth: the largest k with
// |answer − truth| ≤ 10^−k·|truth|, complex values included, compared in
// squares; kAllDigits for equal ones.
int RightDigits(const Root& answer, const Root& truth) {
    if (answer.real == truth.real && answer.imaginary == truth.imaginary) return kAllDigits;
    if (!answer.real.IsFinite() || !answer.imaginary.IsFinite()) return 0;
    const WideExponents wide;
    Big real, imaginary, distance, size;
    for (Big* v : {&real, &imaginary, &distance, &size}) v->SetPrecision(512);
    // |answer − truth|² and |truth|², exact at this precision.
    mpfr_sub(real.get(), Big(answer.real).get(), Big(truth.real).get(), MPFR_RNDN);
    mpfr_sub(imaginary.get(), Big(answer.imaginary).get(), Big(truth.imaginary).get(), MPFR_RNDN);
    mpfr_sqr(real.get(), real.get(), MPFR_RNDN);
    mpfr_sqr(imaginary.get(), imaginary.get(), MPFR_RNDN);
    mpfr_add(distance.get(), real.get(), imaginary.get(), MPFR_RNDN);
    mpfr_sqr(real.get(), Big(truth.real).get(), MPFR_RNDN);
    mpfr_sqr(imaginary.get(), Big(truth.imaginary).get(), MPFR_RNDN);
    mpfr_add(size.get(), real.get(), imaginary.get(), MPFR_RNDN);
    int digits = -1;
    while (digits + 1 < kAllDigits && mpfr_lessequal_p(distance.get(), size.get())) {
        ++digits;
        mpfr_mul_ui(distance.get(), distance.get(), 100, MPFR_RNDN);
    }
    return std::max(digits, 0);
}

}  // namespace

Comparison CompareFormulas(const std::u16string& a, const std::u16string& b, const std::u16string& c,
                           bool traces) {
    const WorkingValuesKept kept;
    Comparison comparison;
    for (int procedure = 1; procedure <= 3; ++procedure) comparison.rows.push_back(ButtonRow(procedure, a, b, c, traces));

    RootsRow stable{Method::Stable}, exact{Method::Exact};
    double stored[3];
    try {
        const std::u16string* texts[] = {&a, &b, &c};
        for (int k = 0; k < 3; ++k) Store(stored[k], LocaleTextToReal(*texts[k], CurrentFormatSettings));
    } catch (const Exception& failure) {
        for (RootsRow* row : {&stable, &exact}) {
            row->failure = failure.ClassName();
            row->failure_message = failure.Message();
        }
        comparison.rows.push_back(stable);
        comparison.rows.push_back(exact);
        return comparison;
    }
    stable = StableRow(stored[0], stored[1], stored[2]);
    const ExactRoots roots = SolveExactly(stored[0], stored[1], stored[2]);
    exact.kind_right = true;
    switch (roots.kind) {
        case RootKind::TwoReal:
        case RootKind::Double:
        case RootKind::ComplexPair: SetRoots(exact, roots.kind, roots.x1, roots.x2); break;
        case RootKind::Linear: SetRoots(exact, roots.kind, roots.x1, std::nullopt); break;
        default: exact.kind = roots.kind; break;
    }
    comparison.rows.push_back(stable);
    for (RootsRow& row : comparison.rows) {
        row.kind_right = row.kind == roots.kind;
        if (row.x1 && exact.x1) row.x1_digits = RightDigits(*row.x1, *exact.x1);
        if (row.x2 && exact.x2) row.x2_digits = RightDigits(*row.x2, *exact.x2);
    }
    comparison.rows.push_back(exact);
    return comparison;
}

}  // namespace kvadrat::lab
