// SPDX-License-Identifier: GPL-3.0-or-later
// The machine interface of kvadrat-cli: one JSON request per line in, one
// JSON answer per line out.
#pragma once

#include <iosfwd>
#include <string>

#include "solver/box_model.h"

namespace kvadrat::cli {

// The box model and the decimal separator carry over from line to line, so a
// sequence of clicks behaves like clicks in one window.
class JsonlSession {
public:
    // The answer to one request line, without the line break.
    std::string Answer(const std::string& line);

private:
    BoxModel boxes_;
};

// Reads requests until the end of in, answering and flushing each at once.
void RunJsonl(std::istream& in, std::ostream& out);

}  // namespace kvadrat::cli
