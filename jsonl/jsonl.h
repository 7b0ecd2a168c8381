// SPDX-License-Identifier: GPL-3.0-or-later
// The machine interface of kvadrat-cli --jsonl and of the web page's core:
// one JSON request per line in, one JSON answer per line out.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "solver/banner.h"
#include "solver/box_model.h"
#include "solver/format_settings.h"

namespace kvadrat::jsonl {

// How a session reads a lone surrogate escape in a request's string ("\ud800"
// with no partner), which UTF-8 cannot carry: kvadrat-cli refuses the line as
// not valid JSON; the page's core reads each as U+FFFD, as the window shows a
// lone surrogate typed into a box (JSON.stringify writes one as its escape).
enum class LoneSurrogates { Refuse, Mend };

// The box model, the decimal separator and the credit line carry over from
// line to line, so a sequence of clicks behaves like clicks in one window. The
// separator is the session's own: it starts as the one given and changes only
// by request. The credit line's shades start from a seed of the clock. Draws
// that name no seed take theirs from the session's count of them.
class JsonlSession {
public:
    explicit JsonlSession(const TFormatSettings& settings, LoneSurrogates lone = LoneSurrogates::Refuse)
        : settings_(settings), banner_{0, RandomGenerator::Randomize()}, lone_(lone) {}

    // The answer to one request line, without the line break.
    std::string Answer(const std::string& line);

private:
    BoxModel boxes_;
    TFormatSettings settings_;
    Banner banner_;
    LoneSurrogates lone_;
    // The draws that named no seed so far.
    std::uint64_t draws_ = 0;
};

// Reads requests until the end of in, answering and flushing each at once.
void RunJsonl(std::istream& in, std::ostream& out, const TFormatSettings& settings);

}  // namespace kvadrat::jsonl
