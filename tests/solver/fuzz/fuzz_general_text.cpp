// SPDX-License-Identifier: GPL-3.0-or-later
// RealToGeneralText of any double: at most 22 units, and read back by the
// point reader to within the 15 significant digits written.
#include <cmath>
#include <cstdlib>

#include "fuzz_input.h"
#include "solver/format_settings.h"
#include "solver/real_to_text.h"
#include "solver/text_to_real.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(double)) return 0;
    double value;
    std::memcpy(&value, data, sizeof value);
    const std::u16string text = kvadrat::RealToGeneralText(kvadrat::Extended(value), kvadrat::TFormatSettings{u'.'});
    if (text.empty() || text.size() > 22) std::abort();
    if (!std::isfinite(value)) return 0;
    const kvadrat::PointTextResult back = kvadrat::PointTextToReal(text);
    if (back.position != 0) std::abort();
    if (value == 0 || std::fabs(value) < 1e-300) return 0;  // few digits left among subnormals
    // In extended, as the digits were made: a double quotient would add its own rounding.
    const kvadrat::Extended one(1.0);
    const double relative = std::fabs(kvadrat::ToDouble(back.value / kvadrat::Extended(value) - one));
    if (relative > 5.1e-15) std::abort();
    return 0;
}
