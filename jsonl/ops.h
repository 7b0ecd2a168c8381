// SPDX-License-Identifier: GPL-3.0-or-later
// The session's ops by name: the window's (its buttons, its credit line, its
// conversions) and the lab's. An op reads its request's fields and checks
// them, then gives the session its work, which runs after the request's
// separator is applied: a refused request changes nothing, and every op
// answers with the separator it was asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "jsonl/fields.h"
#include "solver/banner.h"
#include "solver/box_model.h"
#include "solver/format_settings.h"

namespace kvadrat::jsonl {

// What carries over from line to line.
struct SessionState {
    BoxModel& boxes;
    TFormatSettings& settings;
    Banner& banner;
    // The draws that named no seed so far.
    std::uint64_t& draws;
};

using Work = std::function<json(SessionState& state)>;

struct Op {
    std::string_view name;
    // Reads the request, throwing BadRequest for a bad field; the boxes are
    // there for the coefficients it leaves out.
    Work (*read)(const json& request, const BoxModel& boxes);
};

std::span<const Op> WindowOps();
std::span<const Op> LabOps();

// The procedures read the process-wide settings, as the window's do; a click
// runs with the session's and leaves the process-wide ones as they were.
using SettingsInstalled = FormatSettingsInstalled;

}  // namespace kvadrat::jsonl
