// SPDX-License-Identifier: GPL-3.0-or-later
// The machine interface of kvadrat-cli --jsonl and of the web page's core:
// one JSON request per line in, one JSON answer per line out.
#pragma once

#include <iosfwd>
#include <string>

#include "solver/banner.h"
#include "solver/box_model.h"
#include "solver/format_settings.h"

namespace kvadrat::jsonl {

// The box model, the decimal separator and the credit line carry over from
// line to line, so a sequence of clicks behaves like clicks in one window. The
// separator is the session's own: it starts as the one given and changes only
// by request. The credit line's shades start from a seed of the clock.
class JsonlSession {
public:
    explicit JsonlSession(const TFormatSettings& settings)
        : settings_(settings), banner_{0, RandomGenerator::Randomize()} {}

    // The answer to one request line, without the line break.
    std::string Answer(const std::string& line);

private:
    BoxModel boxes_;
    TFormatSettings settings_;
    Banner banner_;
};

// Reads requests until the end of in, answering and flushing each at once.
void RunJsonl(std::istream& in, std::ostream& out, const TFormatSettings& settings);

}  // namespace kvadrat::jsonl
