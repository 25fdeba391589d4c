/*
 * Parses Markdown into a cmark tree once, lets the tree be edited in place and renders it one
 * top-level block at a time. The edits work on the tree that htmlBlocks() renders, so they have to
 * come before it to show in the HTML. rewriteTextAsHtml() belongs before replaceTaskBoxes(): the
 * boxes are put in as text nodes, so a later rewrite would join them with the text behind them and
 * hand both to the callback. A marker comment carries one fact from replaceTaskBoxes() to the
 * rendered HTML, where it turns into a style on the list.
 */
#include "platform/markdown/gfm_document.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// CMARK_OPT_UNSAFE lets raw HTML through. Without it the renderer would leave out the user's HTML
// and also the inline HTML nodes that the methods below put into the tree.
constexpr int kGfmOptions = CMARK_OPT_FOOTNOTES | CMARK_OPT_UNSAFE | CMARK_OPT_VALIDATE_UTF8;
constexpr const char* kGfmExtensions[] = {"table", "strikethrough", "autolink", "tasklist",
                                          "tagfilter"};

// The caller owns the parser. Registration has to come before the look-ups, which find an
// extension by name among the registered ones.
cmark_parser* gfmParser() {
    cmark_gfm_core_extensions_ensure_registered();
    cmark_parser* parser = cmark_parser_new(kGfmOptions);
    for (const char* name : kGfmExtensions) {
        // A name that is not registered is passed over, and the document is then parsed without
        // that syntax.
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
        // A node with children is visited twice, on entering and on leaving; taking the first
        // visit lists it once, ahead of its children.
        if (event == CMARK_EVENT_ENTER && keep(node)) {
            nodes.push_back(node);
        }
    }
    cmark_iter_free(iterator);
    return nodes;
}

// Put before the box of a list's first item when all its items are tasks: the list's own
// "<ul>" is the last one before it, with only "<li>" and "<p>" between them.
constexpr const char* kTaskListMarker = "<!--task-list-->";

// Removes every marker and styles the list it stands in. In "<ul>\n<li><!--task-list-->" the
// marker is found at 9 and erased, and the search backwards from 9 finds "<ul>" at 0. The styled
// tag has 34 characters instead of 4, so the position moves on by 30 to 39, the same place in the
// text as before.
void dropTaskListBullets(std::string& html) {
    const std::string_view marker = kTaskListMarker;
    const std::string_view bare = "<ul>";
    const std::string_view plain = "<ul style=\"list-style-type: none\">";
    for (size_t at = html.find(marker); at != std::string::npos; at = html.find(marker, at)) {
        html.erase(at, marker.size());
        const size_t list = html.rfind(bare, at);
        if (list != std::string::npos) {
            html.replace(list, bare.size(), plain);
            at += plain.size() - bare.size();
        }
    }
}

}  // namespace

// The parser is kept after the parse because htmlBlocks() asks it for the attached extensions.
GfmDocument::GfmDocument(std::string_view markdown) : _parser(gfmParser()) {
    cmark_parser_feed(_parser, markdown.data(), markdown.size());
    _root = cmark_parser_finish(_parser);
}

GfmDocument::~GfmDocument() {
    // The finished tree belongs to the document, not to the parser, so freeing the parser alone
    // would leak it.
    cmark_node_free(_root);
    cmark_parser_free(_parser);
}

// Replaces those text nodes for which the callback returns a string; an empty optional leaves the
// node as it is. Text inside headings, emphasis and link labels is visited too, since these hold
// text nodes of their own.
void GfmDocument::rewriteTextAsHtml(const TextRewrite& rewrite) {
    // The parser splits text at every character that might open an inline (":" among them).
    cmark_consolidate_text_nodes(_root);
    const auto texts = gfmNodes(
        _root, [](cmark_node* node) { return cmark_node_get_type(node) == CMARK_NODE_TEXT; });
    for (cmark_node* text : texts) {
        // A string_view cannot be built from a null pointer, so a null literal is passed on as
        // empty text.
        const char* literal = cmark_node_get_literal(text);
        if (const auto html = rewrite(literal == nullptr ? "" : literal)) {
            // The renderer writes an inline HTML node as it stands, where a text node would have
            // its "<" and "&" escaped. The node keeps its own copy of the literal, so `html` may
            // end with this step.
            cmark_node* raw = cmark_node_new(CMARK_NODE_HTML_INLINE);
            cmark_node_set_literal(raw, html->c_str());
            // Replacing takes the old node out of the tree without freeing it. It has to come
            // first, because the old node marks the place for the new one.
            cmark_node_replace(text, raw);
            cmark_node_free(text);
        }
    }
}

// Works in three passes: gather the task items, find the lists made of task items alone, then
// change the items. The last pass clears the extension by which the first two recognise a task
// item.
void GfmDocument::replaceTaskBoxes(const std::string& unchecked, const std::string& checked) {
    cmark_syntax_extension* tasklist = cmark_find_syntax_extension("tasklist");
    const auto items = gfmNodes(_root, [tasklist](cmark_node* node) {
        return cmark_node_get_type(node) == CMARK_NODE_ITEM &&
               cmark_node_get_syntax_extension(node) == tasklist;
    });
    // The first items of lists of task items only, before any item loses its extension.
    std::vector<cmark_node*> firstOfTaskLists;
    for (cmark_node* item : items) {
        // A list is judged once, at its first item. A list that begins with a plain item gets no
        // entry: the plain item is not in `items`, and its task items all have a predecessor.
        if (cmark_node_previous(item) != nullptr) {
            continue;
        }
        bool allTasks = true;
        for (cmark_node* sibling = item; sibling != nullptr && allTasks;
             sibling = cmark_node_next(sibling)) {
            allTasks = cmark_node_get_syntax_extension(sibling) == tasklist;
        }
        if (allTasks) {
            firstOfTaskLists.push_back(item);
        }
    }
    for (cmark_node* item : items) {
        // The checked state has to be read while the item still has its extension; afterwards
        // every item would count as unchecked. The box is a text node, so HTML characters in it
        // are escaped.
        cmark_node* box = cmark_node_new(CMARK_NODE_TEXT);
        cmark_node_set_literal(box, cmark_gfm_extensions_get_tasklist_item_checked(item)
                                        ? checked.c_str()
                                        : unchecked.c_str());
        cmark_node* first = cmark_node_first_child(item);
        // The box goes in front of the first inline of the item's opening paragraph, so that it
        // stands on the same line as the text.
        if (first != nullptr && cmark_node_get_type(first) == CMARK_NODE_PARAGRAPH) {
            cmark_node* firstInline = cmark_node_first_child(first);
            if (firstInline != nullptr) {
                cmark_node_insert_before(firstInline, box);
            } else {
                cmark_node_append_child(first, box);
            }
        } else {
            // An item that is empty or opens with another kind of block, such as a code block,
            // gets a paragraph for the box, since an inline node needs a block that can hold
            // inlines.
            cmark_node* paragraph = cmark_node_new(CMARK_NODE_PARAGRAPH);
            cmark_node_append_child(paragraph, box);
            cmark_node_prepend_child(item, paragraph);
        }
        if (std::find(firstOfTaskLists.begin(), firstOfTaskLists.end(), item) !=
            firstOfTaskLists.end()) {
            cmark_node* marker = cmark_node_new(CMARK_NODE_HTML_INLINE);
            cmark_node_set_literal(marker, kTaskListMarker);
            cmark_node_insert_before(box, marker);
        }
        // Without its extension the item is rendered as a plain list item.
        cmark_node_set_syntax_extension(item, nullptr);
    }
}

// Rendering moves the footnote definitions into a temporary document and back again, so the tree
// is whole afterwards and the method can be called again.
std::vector<std::string> GfmDocument::htmlBlocks() {
    cmark_llist* extensions = cmark_parser_get_syntax_extensions(_parser);
    const auto render = [extensions](cmark_node* node) {
        // The extension list matters here as well as in the parse: tagfilter does its work during
        // rendering, and without the list tags such as <script> would come out intact. The
        // renderer returns a C string that the caller has to free.
        const std::unique_ptr<char, decltype(&std::free)> rendered(
            cmark_render_html(node, kGfmOptions, extensions), &std::free);
        std::string html(rendered.get());
        dropTaskListBullets(html);
        return html;
    };
    std::vector<std::string> blocks;
    // Rendered one by one, each definition would open a list of its own.
    cmark_node* footnotes = nullptr;
    for (cmark_node* node = cmark_node_first_child(_root); node != nullptr;) {
        // Read before the node may be unlinked, which clears its link to the next one.
        cmark_node* next = cmark_node_next(node);
        if (cmark_node_get_type(node) != CMARK_NODE_FOOTNOTE_DEFINITION) {
            blocks.push_back(render(node));
        } else {
            if (footnotes == nullptr) {
                footnotes = cmark_node_new(CMARK_NODE_DOCUMENT);
            }
            cmark_node_unlink(node);
            cmark_node_append_child(footnotes, node);
        }
        node = next;
    }
    if (footnotes != nullptr) {
        blocks.push_back(render(footnotes));
        // The definitions return to the end of the tree in their old order. They have to leave the
        // temporary document before it is freed, because freeing a node frees its children too.
        while (cmark_node* definition = cmark_node_first_child(footnotes)) {
            cmark_node_unlink(definition);
            cmark_node_append_child(_root, definition);
        }
        cmark_node_free(footnotes);
    }
    return blocks;
}
