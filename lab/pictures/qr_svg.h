// SPDX-License-Identifier: GPL-3.0-or-later
// A QR code as SVG, for a case's link on the projector: libqrencode picks the
// smallest version that holds the text in byte mode at error correction M,
// which a phone still reads off a wall with a fifth of it lost.
//
//   QrSvg("https://example.org/kvadrat.html#pripad=12345601")
//     ->  "<?xml …?><svg … viewBox=\"0 0 41 41\" role=\"img\"><title>QR kód…</title>
//          <rect … fill=\"#fff\"/><path d=\"M4 4h7v1h-7z…\" fill=\"#000\"/></svg>"
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kvadrat::lab {

// The light margin around the modules the standard asks for.
inline constexpr int kQrQuietZone = 4;

// One unit of the view box a module; the dark modules are one path. None
// for a text no QR code holds at level M (about 2,300 bytes).
std::optional<std::string> QrSvg(std::string_view text);

}  // namespace kvadrat::lab
