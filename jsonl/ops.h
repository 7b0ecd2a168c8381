// SPDX-License-Identifier: GPL-3.0-or-later
// The session's ops by name: the window's (its buttons, its credit line, its
// conversions) and the lab's. An op reads its request's fields and checks
// them first, then applies the request's separator and only then changes or
// computes anything: a refused request changes nothing, and every op
// answers with the separator it was asked for.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "jsonl/fields.h"
#include "solver/banner.h"
#include "solver/box_model.h"
#include "solver/format_settings.h"

namespace kvadrat::jsonl {

// What carries over from line to line, and the separator a request asks for.
struct SessionState {
    BoxModel& boxes;
    TFormatSettings& settings;
    Banner& banner;
    // The draws that named no seed so far.
    std::uint64_t& draws;
    std::optional<char16_t> separator;

    // Once every field is read: the session's separator from this line on
    // (the session applies it after an op that did not).
    void ApplySeparator() {
        if (separator) settings.DecimalSeparator = *separator;
    }
};

struct Op {
    std::string_view name;
    // The answer; BadRequest for a bad field, thrown before ApplySeparator.
    json (*answer)(const json& request, SessionState& state);
};

std::span<const Op> WindowOps();
std::span<const Op> LabOps();
// A case's link and its QR code.
std::span<const Op> LinkOps();

// The procedures read the process-wide settings, as the window's do; a click
// runs with the session's and leaves the process-wide ones as they were. The
// lab takes the session's as an argument.
using SettingsInstalled = FormatSettingsInstalled;

}  // namespace kvadrat::jsonl
