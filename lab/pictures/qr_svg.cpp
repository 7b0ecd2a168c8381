// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/pictures/qr_svg.h"

#include <qrencode.h>

#include <memory>

#include "lab/pictures/svg.h"
#include "lab/texts/case_link_text.h"
#include "solver/utf.h"

namespace kvadrat::lab {

std::optional<std::string> QrSvg(std::string_view text) {
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0,
                          QR_ECLEVEL_M),
        QRcode_free);
    if (!code) return std::nullopt;
    const int width = code->width;
    const int side = width + 2 * kQrQuietZone;
    // Each row's runs of dark modules, one rectangle a run.
    std::string path;
    for (int y = 0; y < width; ++y) {
        const unsigned char* row = code->data + static_cast<std::ptrdiff_t>(y) * width;
        for (int x = 0; x < width;) {
            if (!(row[x] & 1)) {
                ++x;
                continue;
            }
            int run = 1;
            while (x + run < width && (row[x + run] & 1)) ++run;
            const std::string n = std::to_string(run);
            path += "M" + std::to_string(x + kQrQuietZone) + " " + std::to_string(y + kQrQuietZone) + "h" + n + "v1h-" +
                    n + "z";
            x += run;
        }
    }
    const std::string box = std::to_string(side);
    svg::Element root("svg");
    root.Set("xmlns", "http://www.w3.org/2000/svg")
        .Set("viewBox", "0 0 " + box + " " + box)
        .Set("role", "img")
        .Set("shape-rendering", "crispEdges");
    root.Add(svg::Element("title").Text(Utf16ToUtf8(QrTitle())));
    root.Add(svg::Element("rect").Set("width", box).Set("height", box).Set("fill", "#fff"));
    root.Add(svg::Element("path").Set("d", path).Set("fill", "#000"));
    return svg::Document(root);
}

}  // namespace kvadrat::lab
