// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of answers that the window's ops and the lab's both write.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "lab/texts/lab_text.h"
#include "lab/trace/trace.h"
#include "solver/failures.h"
#include "solver/format_settings.h"

namespace kvadrat::jsonl {

using nlohmann::json;

// UTF-16 texts as an array of UTF-8 ones.
json Texts(const std::vector<std::u16string>& texts);
// A failure's name, null for none.
json FailureName(FailureClass failure);
// A failure's kind and message.
json FailureAnswer(const Exception& failure);
// A table's headings and, one flag per column, which it shows only on request.
json ColumnsAnswer(const std::vector<lab::LabColumn>& columns, const char* headings, const char* on_request);
// Every step of a click with its cells, under the trace's columns.
json TraceAnswer(const lab::ClickTrace& trace, const TFormatSettings& settings);

}  // namespace kvadrat::jsonl
