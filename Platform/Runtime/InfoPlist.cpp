/*
 * Reads an XML property list into a map from each key of its top-level dict to that key's text, or
 * to absent when the value is not a string element. load reads the file's bytes and hands them to
 * parse. An empty or oversized text, an entity declaration, a root other than plist, a first
 * element other than dict, or a key without a value each yield an empty plist instead of a partial
 * one.
 */
#include "Platform/Runtime/InfoPlist.hpp"

#include "Foundation/CHandle.hpp"

#include <fstream>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <memory>
#include <mutex>
#include <sstream>

namespace platform::runtime {

namespace {

bool named(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE &&
           xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

const xmlNode* firstElement(const xmlNode* node) {
    while (node != nullptr && node->type != XML_ELEMENT_NODE) {
        node = node->next;
    }
    return node;
}

// The text of an element made of text alone; an entity reference or a child element makes it non-text.
std::optional<std::string> plainText(const xmlNode* element) {
    std::string text;
    for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
        if (child->type != XML_TEXT_NODE && child->type != XML_CDATA_SECTION_NODE) {
            return std::nullopt;
        }
        if (child->content != nullptr) {
            text += reinterpret_cast<const char*>(child->content);
        }
    }
    return text;
}

} // namespace

InfoPlist InfoPlist::parse(std::string_view xml) {
    InfoPlist plist;
    // xmlReadMemory takes its length as an int, so a longer text is refused rather than cut.
    if (xml.empty() || xml.size() > static_cast<std::size_t>(INT32_MAX)) {
        return plist;
    }
    // call_once runs the parser's setup only once, even when several threads parse at the same
    // time.
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });
    // No network, no entity substitution, no external DTD: the file is data, nothing more.
    base::CHandle<xmlDoc, xmlFreeDoc> doc(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "Info.plist", nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    // Any entity declared in the internal subset empties the whole result, so no entity can expand
    // into a value.
    if (!doc || (doc->intSubset != nullptr && doc->intSubset->entities != nullptr)) {
        return plist;
    }
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (root == nullptr || !named(root, "plist")) {
        return plist;
    }
    const xmlNode* dict = firstElement(root->children);
    if (dict == nullptr || !named(dict, "dict")) {
        return plist;
    }
    // A key element is followed by its value element; whitespace, comments and other non-element
    // nodes between them are skipped by firstElement.
    for (const xmlNode* key = firstElement(dict->children); key != nullptr;) {
        const xmlNode* value = firstElement(key->next);
        if (!named(key, "key") || value == nullptr) {
            // The values already read are dropped too, so a damaged dict never reads as a shorter
            // one.
            return InfoPlist{};
        }
        const auto name = plainText(key);
        if (!name) {
            return InfoPlist{};
        }
        // A repeated key keeps its last value: a key A with a string, then again with an integer,
        // leaves A present but absent as a string.
        plist.values_[*name] = named(value, "string") ? plainText(value) : std::nullopt;
        key = firstElement(value->next);
    }
    return plist;
}

InfoPlist InfoPlist::load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    // A read that fails part way yields an empty plist rather than parsing a truncated text.
    return in.bad() ? InfoPlist{} : parse(text.str());
}

std::optional<std::string> InfoPlist::string(std::string_view key) const {
    const auto found = values_.find(key);
    return found == values_.end() ? std::nullopt : found->second;
}

bool InfoPlist::contains(std::string_view key) const {
    return values_.find(key) != values_.end();
}

} // namespace platform::runtime
