// SPDX-License-Identifier: GPL-3.0-or-later
// A picture's SVG read back with expat into a tree of its elements, for the
// tests that check what the lab draws.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kvadrat::lab_check {

// An element of the document, as expat reads it.
struct Node {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;
    std::vector<Node> children;

    std::vector<const Node*> All(const std::string& element, const std::string& class_name = "") const;
    std::string Attribute(const std::string& key) const;

private:
    void Collect(const std::string& element, const std::string& class_name, std::vector<const Node*>& out) const;
};

// The document's tree; none (and a test failure) when expat finds it malformed.
std::optional<Node> Parse(const std::string& document);

}  // namespace kvadrat::lab_check
