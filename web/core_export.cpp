// SPDX-License-Identifier: GPL-3.0-or-later
// The core as the web page calls it, built into WebAssembly:
//   kvadrat_answer   one kvadrat-cli --jsonl request line in, its answer line out
// The page's clicks are such requests, carrying all five boxes. The answer
// stays valid until the next call.
#include <emscripten/emscripten.h>

#include <string>

#include "jsonl/jsonl.h"
#include "solver/extended.h"
#include "solver/format_settings.h"

namespace {

// Starts with the separator kvadrat-cli --jsonl starts with in the C locale;
// the page sends its browser's with each click. A lone surrogate typed into
// a box reaches the core as U+FFFD, as in the window, where kvadrat-cli
// refuses the line.
kvadrat::jsonl::JsonlSession& Session() {
    static kvadrat::jsonl::JsonlSession session(kvadrat::TFormatSettings{}, kvadrat::jsonl::LoneSurrogates::Mend);
    return session;
}

std::string answer;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* kvadrat_answer(const char* line) {
    kvadrat::PrepareFloatingPoint();
    answer = Session().Answer(line);
    return answer.c_str();
}
}
