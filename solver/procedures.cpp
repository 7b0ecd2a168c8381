// SPDX-License-Identifier: GPL-3.0-or-later
#include "procedures.h"

#include "extended.h"
#include "number_text.h"

namespace kvadrat {

double CoefA = 0, CoefB = 0, CoefC = 0;
double RootX1 = 0, RootX2 = 0;
double Discriminant = 0;
double RealPart = 0, ImagPart = 0;
std::int32_t InputErrorCount = 0;
std::int32_t ConversionErrorPos = 0;

namespace {

const Extended kTwo(2);
const Extended kFour(4);

std::u16string Text(double value) { return RealToGeneralText(Extended(value), CurrentFormatSettings); }

void ReadCoefficientsByLocale(const FormBoxes& form) {
    Store(CoefA, LocaleTextToReal(form.Text(Box::Edit1), CurrentFormatSettings));
    Store(CoefB, LocaleTextToReal(form.Text(Box::Edit2), CurrentFormatSettings));
    Store(CoefC, LocaleTextToReal(form.Text(Box::Edit3), CurrentFormatSettings));
}

// The value is stored even when the text was rejected.
void ReadCoefficientByPoint(FormBoxes& form, Box box, double& coefficient) {
    const PointTextResult read = PointTextToReal(form.Text(box));
    ConversionErrorPos = read.position;
    Store(coefficient, read.value);
    if (ConversionErrorPos != 0) ReportInputError(form);
}

// Everything after the coefficients are stored, shared by procedures 2 and 3.
void SolveWithDiscriminant(FormBoxes& form) {
    const Extended a(CoefA), b(CoefB), c(CoefC);
    const Extended bb = b * b;
    Store(Discriminant, bb - kFour * a * c);
    if (Discriminant < 0) {
        Store(RealPart, -b / (kTwo * a));
        Store(ImagPart, Sqrt(-Extended(Discriminant)) / (kTwo * a));
        const std::u16string real = Text(RealPart), imaginary = Text(ImagPart);
        form.SetText(Box::Edit4, real + u"+i" + imaginary);
        form.SetText(Box::Edit5, real + u"\u2013i" + imaginary);
        return;
    }
    const Extended x1_numerator = Sqrt(Extended(Discriminant)) + -b;
    Store(RootX1, x1_numerator / (kTwo * a));
    const Extended x2_numerator = -b - Sqrt(Extended(Discriminant));
    Store(RootX2, x2_numerator / (kTwo * a));
    form.SetText(Box::Edit4, Text(RootX1));
    form.SetText(Box::Edit5, Text(RootX2));
}

}  // namespace

void Button1Click(FormBoxes& form) {
    ReadCoefficientsByLocale(form);
    const Extended a(CoefA), b(CoefB), c(CoefC);
    // The discriminant stays extended and is never stored.
    const Extended bb1 = b * b;
    const Extended s1 = Sqrt(bb1 - kFour * a * c);
    Store(RootX1, (s1 + -b) / (kTwo * a));
    const Extended bb2 = b * b;
    const Extended s2 = Sqrt(bb2 - kFour * a * c);
    Store(RootX2, (-b - s2) / (kTwo * a));
    form.SetText(Box::Edit4, Text(RootX1));
    form.SetText(Box::Edit5, Text(RootX2));
}

void Button2Click(FormBoxes& form) {
    ReadCoefficientsByLocale(form);
    SolveWithDiscriminant(form);
}

void Button3Click(FormBoxes& form) {
    InputErrorCount = 0;
    ReadCoefficientByPoint(form, Box::Edit1, CoefA);
    ReadCoefficientByPoint(form, Box::Edit2, CoefB);
    ReadCoefficientByPoint(form, Box::Edit3, CoefC);
    if (InputErrorCount != 0) return;
    SolveWithDiscriminant(form);
}

void ReportInputError(FormBoxes& form) {
    form.SetText(Box::Edit4, kInputErrorBoxText);
    form.SetText(Box::Edit5, kInputErrorBoxText);
    ++InputErrorCount;
    form.ShowPlainMessage(kInputErrorMessage);
}

// Procedure 1 has no complex branch; the others take it in SolveWithDiscriminant.
bool WroteComplexPair(int procedure) { return procedure != 1 && Discriminant < 0; }

std::u16string ComplexRootText(std::u16string_view real, std::u16string_view imaginary, Box box) {
    std::u16string text(real);
    text += box == Box::Edit4 ? u"+i" : u"\u2013i";
    return text += imaginary;
}

}  // namespace kvadrat
