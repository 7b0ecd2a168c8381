// SPDX-License-Identifier: GPL-3.0-or-later
#include "svg_tree.h"

#include <expat.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>

namespace kvadrat::lab_check {
namespace {

struct Reader {
    Node root;
    std::vector<Node*> open;
};

void Start(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* reader = static_cast<Reader*>(data);
    Node node;
    node.name = name;
    for (int k = 0; attributes[k] != nullptr; k += 2) node.attributes[attributes[k]] = attributes[k + 1];
    if (reader->open.empty()) {
        reader->root = node;
        reader->open.push_back(&reader->root);
    } else {
        reader->open.back()->children.push_back(node);
        reader->open.push_back(&reader->open.back()->children.back());
    }
}

void End(void* data, const XML_Char*) { static_cast<Reader*>(data)->open.pop_back(); }

void Characters(void* data, const XML_Char* text, int length) {
    auto* reader = static_cast<Reader*>(data);
    if (!reader->open.empty()) reader->open.back()->text.append(text, static_cast<std::size_t>(length));
}

}  // namespace

std::vector<const Node*> Node::All(const std::string& element, const std::string& class_name) const {
    std::vector<const Node*> out;
    Collect(element, class_name, out);
    return out;
}

std::string Node::Attribute(const std::string& key) const {
    const auto found = attributes.find(key);
    return found == attributes.end() ? "" : found->second;
}

void Node::Collect(const std::string& element, const std::string& class_name, std::vector<const Node*>& out) const {
    if (name == element && (class_name.empty() || Attribute("class") == class_name)) out.push_back(this);
    for (const Node& child : children) child.Collect(element, class_name, out);
}

std::optional<Node> Parse(const std::string& document) {
    Reader reader;
    std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate("UTF-8"), XML_ParserFree);
    XML_SetUserData(parser.get(), &reader);
    XML_SetElementHandler(parser.get(), Start, End);
    XML_SetCharacterDataHandler(parser.get(), Characters);
    if (XML_Parse(parser.get(), document.data(), static_cast<int>(document.size()), 1) != XML_STATUS_OK) {
        ADD_FAILURE() << XML_ErrorString(XML_GetErrorCode(parser.get())) << " at line "
                      << XML_GetCurrentLineNumber(parser.get());
        return std::nullopt;
    }
    return reader.root;
}

}  // namespace kvadrat::lab_check
