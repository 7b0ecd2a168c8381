// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the text file behind a panel: one read, the encoding told by a
// byte-order mark (windows-1250 without one), every line break made CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "solver/failures.h"

namespace kvadrat {

// The largest file a panel takes, 1 MiB: its largest text file is a few
// kilobytes, and a panel lays out 100 MiB for seconds (12 s, 0.8 GB here)
// with the window frozen. A larger file is refused as too large, unread.
constexpr std::int64_t kMaxPanelFileBytes = std::int64_t{1} << 20;

// Reads and decodes the named file, relative names against the current
// directory. Raises EFOpenError "Cannot open file "<full path>". <reason>",
// with the reason "File too large" above kMaxPanelFileBytes.
std::u16string ReadPanelFile(const std::string& name);

// The bytes of a whole file to text: a UTF-8, UTF-16 LE or UTF-16 BE mark is
// dropped and decides the decoding; without one the bytes are windows-1250.
// Raises EEncodingError "File "<path_for_messages>" is not valid UTF-8 text".
std::u16string DecodePanelBytes(std::string_view bytes, std::u16string_view path_for_messages);

// CR LF stays, a lone CR or a lone LF becomes CR LF; nothing else changes.
std::u16string MakeLineBreaksCrLf(std::u16string_view text);

}  // namespace kvadrat
