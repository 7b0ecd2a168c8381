// SPDX-License-Identifier: GPL-3.0-or-later
// The machine interface of kvadrat-cli: one JSON request per line in, one
// JSON answer per line out.
#pragma once

#include <iosfwd>
#include <string>

#include "solver/box_model.h"
#include "solver/number_text.h"

namespace kvadrat::cli {

// The box model and the decimal separator carry over from line to line, so a
// sequence of clicks behaves like clicks in one window. The separator is the
// session's own: it starts as the one given and changes only by request.
class JsonlSession {
public:
    explicit JsonlSession(const TFormatSettings& settings) : settings_(settings) {}

    // The answer to one request line, without the line break.
    std::string Answer(const std::string& line);

private:
    BoxModel boxes_;
    TFormatSettings settings_;
};

// Reads requests until the end of in, answering and flushing each at once.
void RunJsonl(std::istream& in, std::ostream& out, const TFormatSettings& settings);

}  // namespace kvadrat::cli
