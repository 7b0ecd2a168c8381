// SPDX-License-Identifier: GPL-3.0-or-later
// The format settings, both readers and the writer together: what the
// procedures include. procedures.cpp is shown to students word for word, so
// its one include stays; every other file includes what it uses.
#pragma once

#include "format_settings.h"
#include "real_to_text.h"
#include "text_to_real.h"
