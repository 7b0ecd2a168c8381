// SPDX-License-Identifier: GPL-3.0-or-later
// A small SVG writer: elements, attributes and text, every number in one
// fixed format with a '.' whatever the locale, so that a picture has the same
// bytes on every CPU and under WebAssembly. Every picture of the lab's writes
// through it.
//
//   svg::Element line("line");
//   line.Set("x1", 10.0).Set("class", "axis");
//   line.Write()  ->  "<line x1=\"10.00\" class=\"axis\"/>"
//
//   svg::Number(-0.004)  ->  "0.00"
//   svg::Escaped("a < b & \"c\"")  ->  "a &lt; b &amp; &quot;c&quot;"
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvadrat::lab::svg {

// Two decimals, "-" only before a nonzero value. A value that is not finite
// writes as 0 and a huge one is held at ±10^6: callers clamp first, this
// only keeps a document valid.
std::string Number(double value);

// &, <, >, " and ' as entities; the text itself is UTF-8.
std::string Escaped(std::string_view text);

class Element {
public:
    explicit Element(std::string name) : name_(std::move(name)) {}

    Element& Set(std::string_view attribute, std::string_view value);
    Element& Set(std::string_view attribute, const char* value) { return Set(attribute, std::string_view(value)); }
    Element& Set(std::string_view attribute, const std::string& value) {
        return Set(attribute, std::string_view(value));
    }
    Element& Set(std::string_view attribute, double value) { return Set(attribute, Number(value)); }
    // Character data, escaped when written.
    Element& Text(std::string_view text);
    Element& Add(Element child);

    // The element and everything in it; an empty element closes itself.
    std::string Write() const;

private:
    void WriteTo(std::string& out) const;

    std::string name_;
    std::vector<std::pair<std::string, std::string>> attributes_;
    std::string text_;
    std::vector<Element> children_;
};

// A whole document: the XML declaration, then root.
std::string Document(const Element& root);

}  // namespace kvadrat::lab::svg
