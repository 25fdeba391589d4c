#include "platform/markdown/gfm_document.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kGfmOptions = CMARK_OPT_FOOTNOTES | CMARK_OPT_UNSAFE | CMARK_OPT_VALIDATE_UTF8;
constexpr const char* kGfmExtensions[] = {"table", "strikethrough", "autolink", "tasklist",
                                          "tagfilter"};

cmark_parser* gfmParser() {
    cmark_gfm_core_extensions_ensure_registered();
    cmark_parser* parser = cmark_parser_new(kGfmOptions);
    for (const char* name : kGfmExtensions) {
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name)) {
            cmark_parser_attach_syntax_extension(parser, extension);
        }
    }
    return parser;
}

// The nodes of a tree in document order that pass `keep`, gathered before any is changed.
template <class Keep>
std::vector<cmark_node*> gfmNodes(cmark_node* root, Keep keep) {
    std::vector<cmark_node*> nodes;
    cmark_iter* iterator = cmark_iter_new(root);
    for (cmark_event_type event = cmark_iter_next(iterator); event != CMARK_EVENT_DONE;
         event = cmark_iter_next(iterator)) {
        cmark_node* node = cmark_iter_get_node(iterator);
        if (event == CMARK_EVENT_ENTER && keep(node)) {
            nodes.push_back(node);
        }
    }
    cmark_iter_free(iterator);
    return nodes;
}

}  // namespace

GfmDocument::GfmDocument(std::string_view markdown) : _parser(gfmParser()) {
    cmark_parser_feed(_parser, markdown.data(), markdown.size());
    _root = cmark_parser_finish(_parser);
}

GfmDocument::~GfmDocument() {
    cmark_node_free(_root);
    cmark_parser_free(_parser);
}

void GfmDocument::rewriteText(const TextRewrite& rewrite) {
    // The parser splits text at every character that might open an inline (":" among them).
    cmark_consolidate_text_nodes(_root);
    const auto texts = gfmNodes(
        _root, [](cmark_node* node) { return cmark_node_get_type(node) == CMARK_NODE_TEXT; });
    for (cmark_node* text : texts) {
        const char* literal = cmark_node_get_literal(text);
        if (const auto replaced = rewrite(literal == nullptr ? "" : literal)) {
            cmark_node_set_literal(text, replaced->c_str());
        }
    }
}

void GfmDocument::replaceTaskBoxes(const std::string& unchecked, const std::string& checked) {
    cmark_syntax_extension* tasklist = cmark_find_syntax_extension("tasklist");
    const auto items = gfmNodes(_root, [tasklist](cmark_node* node) {
        return cmark_node_get_type(node) == CMARK_NODE_ITEM &&
               cmark_node_get_syntax_extension(node) == tasklist;
    });
    for (cmark_node* item : items) {
        cmark_node* box = cmark_node_new(CMARK_NODE_TEXT);
        cmark_node_set_literal(box, cmark_gfm_extensions_get_tasklist_item_checked(item)
                                        ? checked.c_str()
                                        : unchecked.c_str());
        cmark_node* first = cmark_node_first_child(item);
        if (first != nullptr && cmark_node_get_type(first) == CMARK_NODE_PARAGRAPH) {
            cmark_node* firstInline = cmark_node_first_child(first);
            if (firstInline != nullptr) {
                cmark_node_insert_before(firstInline, box);
            } else {
                cmark_node_append_child(first, box);
            }
        } else {
            cmark_node* paragraph = cmark_node_new(CMARK_NODE_PARAGRAPH);
            cmark_node_append_child(paragraph, box);
            cmark_node_prepend_child(item, paragraph);
        }
        // Without its extension the item is rendered as a plain list item.
        cmark_node_set_syntax_extension(item, nullptr);
    }
}

std::string GfmDocument::html() const {
    const std::unique_ptr<char, decltype(&std::free)> html(
        cmark_render_html(_root, kGfmOptions, cmark_parser_get_syntax_extensions(_parser)),
        &std::free);
    return html.get();
}
