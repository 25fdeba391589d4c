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

struct cmark_node;
struct cmark_parser;

class GfmDocument {
public:
    explicit GfmDocument(std::string_view markdown);
    ~GfmDocument();
    GfmDocument(const GfmDocument&) = delete;
    GfmDocument& operator=(const GfmDocument&) = delete;

    // Calls `rewrite` with each run of plain text, adjacent runs joined; never with code, raw
    // HTML or a link's address. A returned text replaces the run.
    using TextRewrite = std::function<std::optional<std::string>(std::string_view)>;
    void rewriteText(const TextRewrite& rewrite);

    // Task-list items lose their check box and begin with `unchecked` or `checked` instead.
    void replaceTaskBoxes(const std::string& unchecked, const std::string& checked);

    std::string html() const;

private:
    cmark_parser* _parser;
    cmark_node* _root;
};
