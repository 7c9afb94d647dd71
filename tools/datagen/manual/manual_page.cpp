/*
 * Parses the manual source one line at a time into a Page, then assemble wraps the gathered body
 * in a whole HTML document with a list of contents. manualPage hands each line to sourceLine,
 * which picks a handler by how the line starts. Block handlers go through enterBlock and
 * closeBlock, so every opening tag gets its closing tag and any gathered text is written out
 * before new output. The first failure is kept with its line number and stops the parse.
 */
#include "tools/datagen/manual/manual_page.h"

#include <sstream>
#include <vector>

#include "tools/datagen/manual/line_sketch.h"

namespace {

// This style sheet is embedded in the head of every page.
const char* const kStyle =
    "body{font-family:'DejaVu Sans',sans-serif;line-height:1.5;color:#2a2418;"
    "background:#fbf8f0;max-width:46em;margin:0 auto;padding:1em 1.5em 3em}\n"
    "h1{font-size:1.8em;border-bottom:2px solid #c9a86a;padding-bottom:.2em}\n"
    "h2{font-size:1.3em;margin-top:1.6em;border-bottom:1px solid #e0d4bb}\n"
    "nav ol{columns:2;padding-left:1.4em}\n"
    "table{border-collapse:collapse;margin:.6em 0}\n"
    "th,td{text-align:left;vertical-align:top;padding:.25em .8em .25em 0;"
    "border-bottom:1px solid #e6dcc6}\n"
    "th{white-space:nowrap;font-weight:600}\n"
    "kbd{font-family:'DejaVu Sans Mono',monospace;font-size:.9em;background:#fff;"
    "border:1px solid #b9ab8e;border-bottom-width:2px;border-radius:3px;padding:0 .3em}\n"
    ".item{font-weight:600;color:#6b3f00}\n"
    ".lines{display:flex;flex-wrap:wrap;gap:.8em;margin:.8em 0}\n"
    "figure{margin:0;width:150px;background:#f6f2e8;border:1px solid #e0d4bb;"
    "border-radius:6px;padding:4px}\n"
    "figure img{display:block}\n"
    "figcaption{font-size:.85em;line-height:1.3;padding:.3em .2em}\n";

enum class Block { none, paragraph, list, table, pictures };

struct Page {
    const ManualFacts* facts;
    std::string language;
    std::string contentsWord;
    std::string title;
    std::vector<std::string> headings;
    std::string body;
    // Records which block's closing tag is still owed.
    Block open = Block::none;
    std::string pending;  // the HTML of the paragraph or list item being gathered
    // Counts from 1. fail puts it into the message.
    int lineNumber = 0;
    std::string error;
};

// Only these four characters are escaped, so "<" and "&" in the source show as they are. Attribute
// values are always wrapped in double quotes.
void escapeInto(std::string* out, const std::string& text) {
    for (char c : text) {
        switch (c) {
            case '&': *out += "&amp;"; break;
            case '<': *out += "&lt;"; break;
            case '>': *out += "&gt;"; break;
            case '"': *out += "&quot;"; break;
            default: *out += c;
        }
    }
}

std::string escaped(const std::string& text) {
    std::string out;
    escapeInto(&out, text);
    return out;
}

// Only the first message is kept. It always returns false, so callers can write return fail(...).
bool fail(Page* page, const std::string& message) {
    if (page->error.empty())
        page->error = "line " + std::to_string(page->lineNumber) + ": " + message;
    return false;
}

int32_t totalLines(const ManualFacts& facts) {
    int32_t total = 0;
    for (int32_t count : facts.lineCounts) total += count;
    return total;
}

// A placeholder's HTML: a count, or the game's text for a key.
bool placeholder(Page* page, const std::string& name, int32_t count, std::string* out) {
    // The names "lines" and "count" are checked before the game's texts, so a key with either name
    // never reaches gameText.
    if (name == "lines") {
        *out += std::to_string(totalLines(*page->facts));
        return true;
    }
    if (name == "count") {
        // A count of -1 marks text outside a picture's caption.
        if (count < 0) return fail(page, "{count} outside a picture's caption");
        *out += std::to_string(count);
        return true;
    }
    std::string text;
    // The game's text is escaped and wrapped in the item style.
    if (!page->facts->gameText(name, &text)) return fail(page, "no game text for {" + name + "}");
    *out += "<span class=\"item\">" + escaped(text) + "</span>";
    return true;
}

// Text with its marks turned into HTML; count is the picture's line count, -1 elsewhere.
bool inlineHtml(Page* page, const std::string& text, int32_t count, std::string* out) {
    // An example: "Press [[Space]] & {key}" gives "Press <kbd>Space</kbd> &amp; " followed by the
    // key's item span. A lone '}' or ']]' is copied as plain text.
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '{') {
            const size_t end = text.find('}', i);
            if (end == std::string::npos) return fail(page, "a '{' without its '}'");
            if (!placeholder(page, text.substr(i + 1, end - i - 1), count, out)) return false;
            i = end + 1;
        } else if (text.compare(i, 2, "[[") == 0) {
            const size_t end = text.find("]]", i + 2);
            if (end == std::string::npos) return fail(page, "a '[[' without its ']]'");
            *out += "<kbd>" + escaped(text.substr(i + 2, end - i - 2)) + "</kbd>";
            i = end + 2;
        } else {
            escapeInto(out, std::string(1, text[i]));
            ++i;
        }
    }
    return true;
}

// Neither none nor paragraph has a wrapping tag. flushPending adds the paragraph's <p>.
const char* closingTag(Block block) {
    switch (block) {
        case Block::list: return "</ul>\n";
        case Block::table: return "</table>\n";
        case Block::pictures: return "</div>\n";
        default: return "";
    }
}

const char* openingTag(Block block) {
    switch (block) {
        case Block::list: return "<ul>\n";
        case Block::table: return "<table>\n";
        case Block::pictures: return "<div class=\"lines\">\n";
        default: return "";
    }
}

// Writes out the paragraph or list item being gathered.
void flushPending(Page* page) {
    // An empty pending adds nothing, so a blank line after a table, or closing an empty block,
    // produces no empty <p>.
    if (page->pending.empty()) return;
    const std::string& html = page->pending;
    // Pending text is only gathered while a list or a paragraph is open, so anything other than a
    // list gets <p>.
    page->body += page->open == Block::list ? "<li>" + html + "</li>\n" : "<p>" + html + "</p>\n";
    page->pending.clear();
}

void closeBlock(Page* page) {
    flushPending(page);
    page->body += closingTag(page->open);
    page->open = Block::none;
}

void enterBlock(Page* page, Block block) {
    // Entering the block that is already open only writes out the item being gathered. This is how
    // each "- " line becomes a new <li> in the same <ul>.
    if (page->open == block) {
        flushPending(page);
        return;
    }
    closeBlock(page);
    page->body += openingTag(block);
    page->open = block;
}

// Adds a line's text to the paragraph or list item being gathered; each line is turned into
// HTML at once, so that a fault names its own line.
bool appendText(Page* page, const std::string& text) {
    std::string html;
    if (!inlineHtml(page, text, -1, &html)) return false;
    // A blank joins each continued line to the text before it.
    if (!page->pending.empty()) page->pending += ' ';
    page->pending += html;
    return true;
}

// Returns true so that sourceLine can return its result directly.
bool setText(std::string* field, const std::string& text) {
    *field = text;
    return true;
}

// "| a | b |": the closing bar is optional.
bool tableRow(Page* page, std::string line) {
    // An example: "| a | b |" loses its last bar and becomes "| a | b ". Splitting on " | " from
    // index 1 gives " a" and "b ", which trim to a <th> of a and a <td> of b.
    enterBlock(page, Block::table);
    line.erase(line.find_last_not_of(' ') + 1);
    if (line.size() > 1 && line.back() == '|') line.pop_back();
    std::string row = "<tr>";
    size_t start = 1;
    for (int cell = 0; start <= line.size(); ++cell) {
        // Cells are only split at a bar with a blank on each side, so "a|b" stays as one cell.
        size_t end = line.find(" | ", start);
        if (end == std::string::npos) end = line.size();
        std::string text = line.substr(start, end - start);
        text.erase(0, text.find_first_not_of(' '));
        text.erase(text.find_last_not_of(' ') + 1);
        std::string html;
        if (!inlineHtml(page, text, -1, &html)) return false;
        row += cell == 0 ? "<th scope=\"row\">" + html + "</th>" : "<td>" + html + "</td>";
        // When end was the line's size, start now passes it and the loop ends.
        start = end + 3;
    }
    page->body += row + "</tr>\n";
    return true;
}

bool linePicture(Page* page, const std::string& line) {
    // Six is the length of "[line ". For example, "[line peg] Up: {count}" gives the name "peg".
    const size_t close = line.find(']');
    if (close == std::string::npos) return fail(page, "a picture without its ']'");
    const std::string name = line.substr(6, close - 6);
    for (int32_t k = 0; k < kLineKindCount; ++k) {
        if (name != lineKindName(LineKind(k))) continue;
        // The block is entered only after the name matches, so an unknown kind fails without
        // changing the body.
        enterBlock(page, Block::pictures);
        const size_t textStart = line.find_first_not_of(' ', close + 1);
        const std::string text = textStart == std::string::npos ? "" : line.substr(textStart);
        std::string caption;
        // The caption gets the count for that kind, which makes {count} valid there.
        if (!inlineHtml(page, text, page->facts->lineCounts[k], &caption)) return false;
        page->body += "<figure><img src=\"line-" + name + ".png\" width=\"" +
                      std::to_string(kLinePictureWidth) + "\" height=\"" +
                      std::to_string(kLinePictureHeight) + "\" alt=\"\"><figcaption>" + caption +
                      "</figcaption></figure>\n";
        return true;
    }
    return fail(page, "no kind of line named '" + name + "'");
}

bool heading(Page* page, const std::string& text) {
    closeBlock(page);
    std::string html;
    if (!inlineHtml(page, text, -1, &html)) return false;
    page->headings.push_back(html);
    // Sections are numbered from 1 in the order they appear, as ids s1, s2 and so on. These match
    // the links that assemble builds.
    page->body += "<h2 id=\"s" + std::to_string(page->headings.size()) + "\">" + html + "</h2>\n";
    return true;
}

bool sourceLine(Page* page, const std::string& line) {
    if (line.empty()) {
        closeBlock(page);
        return true;
    }
    // Comment lines neither close nor continue the open block, so a paragraph carries on after
    // them.
    if (line[0] == ';') return true;
    // Settings, directives and the title can sit inside a block without closing it.
    if (line.rfind("@lang ", 0) == 0) return setText(&page->language, line.substr(6));
    if (line.rfind("@contents ", 0) == 0) return setText(&page->contentsWord, line.substr(10));
    if (line.rfind("## ", 0) == 0) return heading(page, line.substr(3));
    if (line.rfind("# ", 0) == 0) return setText(&page->title, line.substr(2));
    if (line.rfind("- ", 0) == 0) {
        enterBlock(page, Block::list);
        return appendText(page, line.substr(2));
    }
    const size_t indent = line.find_first_not_of(' ');
    // A continuation needs at least two leading blanks, an open list and an item already being
    // gathered. An indented line anywhere else becomes paragraph text and keeps its blanks.
    if (indent != std::string::npos && indent >= 2 && page->open == Block::list &&
        !page->pending.empty())
        return appendText(page, line.substr(indent));
    if (line[0] == '|') return tableRow(page, line);
    if (line.rfind("[line ", 0) == 0) return linePicture(page, line);
    // When a paragraph is already open, the line is only appended, so lines in a row join into one
    // <p>.
    if (page->open != Block::paragraph) enterBlock(page, Block::paragraph);
    return appendText(page, line);
}

// The title is plain text, as a window's title bar shows it.
std::string assemble(const Page& page) {
    // The title is only escaped, never passed through inlineHtml, so {key} and [[Key]] show
    // literally in it.
    const std::string title = escaped(page.title);
    std::string html = "<!DOCTYPE html>\n<html lang=\"" + escaped(page.language) +
                       "\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
                       "</title>\n<style>\n" + kStyle + "</style>\n</head>\n<body>\n<h1>" + title +
                       "</h1>\n<nav>\n<h2>" + escaped(page.contentsWord) + "</h2>\n<ol>\n";
    for (size_t i = 0; i < page.headings.size(); ++i)
        html +=
            "<li><a href=\"#s" + std::to_string(i + 1) + "\">" + page.headings[i] + "</a></li>\n";
    return html + "</ol>\n</nav>\n" + page.body + "</body>\n</html>\n";
}

}  // namespace

bool manualPage(const std::string& source, const ManualFacts& facts, std::string* html,
                std::string* error) {
    Page page;
    page.facts = &facts;
    std::istringstream lines(source);
    std::string line;
    while (std::getline(lines, line)) {
        ++page.lineNumber;
        // Removing the '\r' lets sources with CRLF line ends parse the same way.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!sourceLine(&page, line)) break;
    }
    // This runs even after a failure, but the error takes precedence below.
    closeBlock(&page);
    // A missing title is reported only when no earlier error was recorded.
    if (page.error.empty() && page.title.empty()) page.error = "no '# Title' line";
    if (!page.error.empty()) {
        *error = page.error;
        return false;
    }
    *html = assemble(page);
    return true;
}
