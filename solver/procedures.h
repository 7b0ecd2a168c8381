// SPDX-License-Identifier: GPL-3.0-or-later
// The three solving procedures of the window's buttons, written once against
// the five boxes they read and write and a sink for plain messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kvadrat {

enum class Box { Edit1, Edit2, Edit3, Edit4, Edit5 };  // a, b, c, x1, x2

class FormBoxes {
public:
    virtual ~FormBoxes() = default;
    virtual std::u16string Text(Box box) const = 0;
    virtual void SetText(Box box, std::u16string_view text) = 0;
    // Shows the text modally with one OK button; returns once it is closed.
    virtual void ShowPlainMessage(std::u16string_view text) = 0;
};

// Working values shared by the three procedures for the whole run. They start
// at zero and are only ever overwritten.
extern double CoefA, CoefB, CoefC;
extern double RootX1, RootX2;
extern double Discriminant;
extern double RealPart, ImagPart;
extern std::int32_t InputErrorCount;
extern std::int32_t ConversionErrorPos;

inline constexpr std::u16string_view kInputErrorBoxText = u"CHYBA V ZADÁNÍ";
inline constexpr std::u16string_view kInputErrorMessage = u"Chyba v zadaném čísle nebo desetinném znaménku!";

// Guards against nothing: a bad text or a negative discriminant fails.
void Button1Click(FormBoxes& form);
// Shows complex roots for a negative discriminant.
void Button2Click(FormBoxes& form);
// Also reads each coefficient with the point-only reader and reports every
// bad text; computes only when all three are good.
void Button3Click(FormBoxes& form);

void ReportInputError(FormBoxes& form);

// What the procedures decide, for whoever reads their answer from the working
// values (the lab): after procedure 1, 2 or 3 ran to its end, whether it wrote
// a complex pair into the roots' boxes.
bool WroteComplexPair(int procedure);
// A complex root's text as procedures 2 and 3 write it into box (Edit4 for
// real + i·imaginary, Edit5 for real – i·imaginary).
std::u16string ComplexRootText(std::u16string_view real, std::u16string_view imaginary, Box box);

}  // namespace kvadrat
