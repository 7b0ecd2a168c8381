// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/pictures/svg.h"

#include <cmath>

namespace kvadrat::lab::svg {

std::string Number(double value) {
    constexpr double kLimit = 1e6;
    if (!std::isfinite(value)) value = 0;
    if (value > kLimit) value = kLimit;
    if (value < -kLimit) value = -kLimit;
    // Whole hundredths, written by hand: the wasm build's library has no
    // to_chars for floating point.
    const long long hundredths = std::llround(value * 100);
    const unsigned long long magnitude = static_cast<unsigned long long>(hundredths < 0 ? -hundredths : hundredths);
    std::string text = hundredths < 0 ? "-" : "";
    text += std::to_string(magnitude / 100) + '.';
    text += static_cast<char>('0' + magnitude % 100 / 10);
    text += static_cast<char>('0' + magnitude % 10);
    return text;
}

std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c; break;
        }
    }
    return out;
}

Element& Element::Set(std::string_view attribute, std::string_view value) {
    attributes_.emplace_back(std::string(attribute), std::string(value));
    return *this;
}

Element& Element::Text(std::string_view text) {
    text_ += text;
    return *this;
}

Element& Element::Add(Element child) {
    children_.push_back(std::move(child));
    return *this;
}

std::string Element::Write() const {
    std::string out;
    WriteTo(out);
    return out;
}

void Element::WriteTo(std::string& out) const {
    out += '<';
    out += name_;
    for (const auto& [attribute, value] : attributes_) out += ' ' + attribute + "=\"" + Escaped(value) + '"';
    if (text_.empty() && children_.empty()) {
        out += "/>";
        return;
    }
    out += '>';
    out += Escaped(text_);
    // One element a line keeps the document readable and diffs small.
    if (!children_.empty()) out += '\n';
    for (const Element& child : children_) {
        child.WriteTo(out);
        out += '\n';
    }
    out += "</" + name_ + '>';
}

std::string Document(const Element& root) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + root.Write() + "\n";
}

}  // namespace kvadrat::lab::svg
