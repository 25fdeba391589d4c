/*
 * Splits keytab source into tokens, one line at a time, and appends them to a single list. A line
 * is trimmed and cut at its comment, and its first word then decides whether it is read as a
 * keyboard name or as a key definition; other lines produce nothing. Only the shape of a line is
 * checked here, and a missing colon or quote throws a TokenizeError. Whether key names and
 * conditions exist is left to the parser.
 */
#include "vantle/keytab_tokenizer.h"

#include "vantle/keytab_error.h"

#include <algorithm>
#include <array>
#include <optional>

namespace vantle {
namespace {

constexpr std::string_view kTrimmed = " \t\r\n\f\v";

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(kTrimmed);
    // Text made up of blanks ends here, so the search for the last character below is sure to find
    // one.
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kTrimmed) - first + 1);
}

bool isWordCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A cursor over one line of the source.
class LineReader {
public:
    explicit LineReader(std::string_view line) : _line(line) {}

    // An empty optional differs from every character, so callers can compare the result directly
    // without testing for the end of the line first.
    std::optional<char> peek() const {
        return _position < _line.size() ? std::optional<char>(_line[_position]) : std::nullopt;
    }
    std::optional<char> take() {
        const auto c = peek();
        if (c) {
            ++_position;
        }
        return c;
    }
    // The longest run of word characters from here; possibly empty.
    std::string_view readString() { return readWhile(isWordCharacter); }
    // Everything up to, not including, the next double quote, or to the end.
    std::string_view readUntilQuote() {
        return readWhile([](char c) { return c != '"'; });
    }
    void skipWhitespace() {
        readWhile([](char c) { return c == ' ' || c == '\t'; });
    }
    // What is left, for error messages.
    std::string_view rest() const { return _line.substr(_position); }

private:
    template <typename Predicate>
    std::string_view readWhile(Predicate accepts) {
        // The result is a view into the source and is empty when the first character is not
        // accepted.
        const size_t start = _position;
        while (_position < _line.size() && accepts(_line[_position])) {
            ++_position;
        }
        return _line.substr(start, _position - start);
    }

    std::string_view _line;
    size_t _position = 0;
};

class LineTokenizer {
public:
    LineTokenizer(std::string_view line, int number, std::vector<KeytabToken>& out)
        : _reader(line), _number(number), _out(out) {}

    void keyboardLine() {
        takeWord(KeytabTokenType::keyboard);
        readInput();
    }

    void keyLine() {
        takeWord(KeytabTokenType::keyDefine);
        _reader.skipWhitespace();
        emit(KeytabTokenType::keyName, _reader.readString());
        _reader.skipWhitespace();
        // A name or word ends at the first sign, so blanks are optional: Up+Shift-Ansi gives the
        // name Up, then + with Shift and - with Ansi.
        while (_reader.peek() == '+' || _reader.peek() == '-') {
            emit(KeytabTokenType::modeStatus, std::string(1, *_reader.take()));
            emit(KeytabTokenType::mode, _reader.readString());
            _reader.skipWhitespace();
        }
        if (_reader.peek() != ':') {
            failExpecting("\":\" after the key name and its conditions");
        }
        _reader.take();
        emit(KeytabTokenType::colon, ":");
        _reader.skipWhitespace();
        // The opening quote tells a text from an operation name. Whatever follows either of them
        // on the line is not read.
        if (_reader.peek() == '"') {
            readInput();
        } else {
            emit(KeytabTokenType::shortcut, _reader.readString());
        }
    }

private:
    // The caller has seen the word and the blank after it.
    void takeWord(KeytabTokenType type) { emit(type, _reader.readString()); }

    void readInput() {
        _reader.skipWhitespace();
        if (_reader.peek() != '"') {
            failExpecting("a text in double quotes");
        }
        _reader.take();
        // Backslash sequences are kept as written; keytabUnescape resolves them later.
        const std::string_view value = _reader.readUntilQuote();
        // Takes the closing quote. If there is none, the text has run to the end of the line and
        // this call takes nothing.
        _reader.take();
        emit(KeytabTokenType::input, value);
    }

    void emit(KeytabTokenType type, std::string_view value) {
        // The copy makes the tokens independent of the source, which the readers only view.
        _out.push_back({type, std::string(value), _number});
    }

    // Names what was wanted and what the rest of the line holds instead.
    [[noreturn]] void failExpecting(std::string_view wanted) const {
        std::string problem = "expected ";
        problem.append(wanted);
        problem.append(", found ");
        problem.append(_reader.rest().empty() ? "the end of the line"
                                              : keytabQuoted(_reader.rest()));
        throw TokenizeError(_number, problem);
    }

    LineReader _reader;
    int _number = 0;
    std::vector<KeytabToken>& _out;
};

// Indexed by the value of KeytabTokenType, so the names have to follow the order of that
// enumeration.
constexpr std::array<std::string_view, 8> kTokenTypeNames = {
    "keyboard", "keyDefine", "keyName", "modeStatus", "mode", "colon", "input", "shortcut"};

}  // namespace

std::vector<KeytabToken> tokenize(std::string_view source) {
    std::vector<KeytabToken> tokens;
    int number = 0;
    size_t start = 0;
    while (start <= source.size()) {
        // The last line has no line break after it: the failed search is turned into the source
        // size, start then becomes size + 1, and the loop ends. An empty source passes through
        // once as one empty line.
        const size_t end = std::min(source.find('\n', start), source.size());
        // Blank and comment lines count too, so that reported numbers match the source.
        ++number;
        std::string_view line = trim(source.substr(start, end - start));
        // The cut is made before quotes are considered, so a # inside a quoted text also starts a
        // comment; \x23 stands for that character there. The second trim removes the blanks left
        // before the comment.
        line = trim(line.substr(0, line.find('#')));
        LineTokenizer tokenizer(line, number, tokens);
        // The trailing blank is part of the test. As the line is trimmed, a lone word "keyboard"
        // or "key" does not match and is skipped.
        if (line.starts_with("keyboard ")) {
            tokenizer.keyboardLine();
        } else if (line.starts_with("key ")) {
            tokenizer.keyLine();
        }
        start = end + 1;
    }
    return tokens;
}

std::string toString(const KeytabToken& token) {
    return std::string(kTokenTypeNames[static_cast<size_t>(token.type)]) + "<" + token.value + ">";
}

}  // namespace vantle
