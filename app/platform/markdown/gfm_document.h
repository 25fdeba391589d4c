#pragma once
// GitHub Flavored Markdown through cmark-gfm, the dialect's reference implementation: tables,
// strikethrough, autolinks, task lists, footnotes and raw HTML, with the tagfilter extension
// disarming the tags that would take over a page (<script>, <style>, <iframe>, ...). A
// document is parsed once; its text can then be rewritten before it is rendered to HTML.
//
// Input and output are UTF-8; invalid input sequences become U+FFFD. Nothing here fetches or
// resolves anything: links and image addresses are written into the HTML as they stand.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct cmark_node;
struct cmark_parser;

class GfmDocument {
public:
    explicit GfmDocument(std::string_view markdown);
    ~GfmDocument();
    GfmDocument(const GfmDocument&) = delete;
    GfmDocument& operator=(const GfmDocument&) = delete;

    // Calls `rewrite` with each run of plain text, adjacent runs joined; never with code, raw
    // HTML or a link's address. A returned string replaces the run as raw HTML, so it has
    // the run's text escaped ("&", "<", ">", '"').
    using TextRewrite = std::function<std::optional<std::string>(std::string_view)>;
    void rewriteTextAsHtml(const TextRewrite& rewrite);

    // Task-list items lose their check box and begin with `unchecked` or `checked` instead; a
    // list of task items only shows no bullets (a list that mixes them keeps its bullets).
    void replaceTaskBoxes(const std::string& unchecked, const std::string& checked);

    // The HTML of each top-level block in document order; joined, they are the document's
    // HTML. The footnote definitions, which the parser gathers at the end, come as one block:
    // their numbered list.
    std::vector<std::string> htmlBlocks();

private:
    cmark_parser* _parser;
    cmark_node* _root;
};
