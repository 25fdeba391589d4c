/*
 * Builds a Keytab from source text in one forward pass over the tokens. A keyboard token
 * introduces the name; any other token has to start a key definition, which is a key name,
 * optional conditions, a colon and an action, and becomes one record. Records keep the order of
 * the source, on which Keytab::find relies to choose between several that fit. The first token out
 * of place throws a ParseError with a line number, so a faulty source yields no partial keytab.
 */
#include "vantle/keytab.h"
#include "vantle/keytab_error.h"
#include "vantle/keytab_tokenizer.h"

#include <algorithm>
#include <utility>

namespace vantle {
namespace {

using K = TerminalKey;

// The key names a keytab may use. The letters go on past "D" to "Z" so that every letter
// can be given a definition.
constexpr std::pair<std::string_view, TerminalKey> kKeytabKeyNames[] = {
    {"Escape", K::escape},
    {"Tab", K::tab},
    {"Backtab", K::backtab},
    {"Backspace", K::backspace},
    {"Return", K::returnKey},
    {"Enter", K::enter},
    {"NumEnter", K::numpadEnter},
    {"Insert", K::insert},
    {"Delete", K::deleteKey},
    {"Pause", K::pause},
    {"Print", K::print},
    {"Clear", K::numpadClear},
    {"Home", K::home},
    {"End", K::end},
    {"Left", K::arrowLeft},
    {"Up", K::arrowUp},
    {"Right", K::arrowRight},
    {"Down", K::arrowDown},
    {"PageUp", K::pageUp},
    {"PageDown", K::pageDown},
    {"PgUp", K::pageUp},
    {"PgDown", K::pageDown},
    {"Shift", K::shift},
    {"Control", K::control},
    {"Meta", K::meta},
    {"Alt", K::alt},
    {"CapsLock", K::capsLock},
    {"NumLock", K::numLock},
    {"ScrollLock", K::scrollLock},
    {"F1", K::f1},
    {"F2", K::f2},
    {"F3", K::f3},
    {"F4", K::f4},
    {"F5", K::f5},
    {"F6", K::f6},
    {"F7", K::f7},
    {"F8", K::f8},
    {"F9", K::f9},
    {"F10", K::f10},
    {"F11", K::f11},
    {"F12", K::f12},
    {"F13", K::f13},
    {"F14", K::f14},
    {"F15", K::f15},
    {"F16", K::f16},
    {"F17", K::f17},
    {"F18", K::f18},
    {"F19", K::f19},
    {"F20", K::f20},
    {"F21", K::f21},
    {"F22", K::f22},
    {"F23", K::f23},
    {"F24", K::f24},
    {"Help", K::help},
    {"Space", K::space},
    {"ParenLeft", K::numpadParenLeft},
    {"ParenRight", K::numpadParenRight},
    {"Comma", K::comma},
    {"Minus", K::minus},
    {"Period", K::period},
    {"Slash", K::slash},
    {"0", K::digit0},
    {"1", K::digit1},
    {"2", K::digit2},
    {"3", K::digit3},
    {"4", K::digit4},
    {"5", K::digit5},
    {"6", K::digit6},
    {"7", K::digit7},
    {"8", K::digit8},
    {"9", K::digit9},
    {"Semicolon", K::semicolon},
    {"A", K::keyA},
    {"B", K::keyB},
    {"C", K::keyC},
    {"D", K::keyD},
    {"E", K::keyE},
    {"F", K::keyF},
    {"G", K::keyG},
    {"H", K::keyH},
    {"I", K::keyI},
    {"J", K::keyJ},
    {"K", K::keyK},
    {"L", K::keyL},
    {"M", K::keyM},
    {"N", K::keyN},
    {"O", K::keyO},
    {"P", K::keyP},
    {"Q", K::keyQ},
    {"R", K::keyR},
    {"S", K::keyS},
    {"T", K::keyT},
    {"U", K::keyU},
    {"V", K::keyV},
    {"W", K::keyW},
    {"X", K::keyX},
    {"Y", K::keyY},
    {"Z", K::keyZ},
};

// A cursor over the token list.
class TokensReader {
public:
    // Only a reference is kept, so the token list has to outlive the reader and the tokens
    // obtained from it.
    explicit TokensReader(const std::vector<KeytabToken>& tokens) : _tokens(tokens) {}

    const KeytabToken* peek() const {
        return _position < _tokens.size() ? &_tokens[_position] : nullptr;
    }
    const KeytabToken* take() {
        // At the end of the list the position stays put, so further calls return null again and
        // lastLine() still names the last token.
        const KeytabToken* token = peek();
        if (token) {
            ++_position;
        }
        return token;
    }
    // The line of the token before the position, for an error at the end of the list.
    int lastLine() const { return _position == 0 ? 0 : _tokens[_position - 1].line; }

private:
    const std::vector<KeytabToken>& _tokens;
    size_t _position = 0;
};

// Gathers the name and the records in addTokens and gives them away in result().
class KeytabParser {
public:
    void addTokens(const std::vector<KeytabToken>& tokens) {
        TokensReader reader(tokens);
        // A round takes at least one token or throws, so the loop comes to an end. The token is
        // only looked at here; the method chosen takes it.
        while (const KeytabToken* token = reader.peek()) {
            if (token->type == KeytabTokenType::keyboard) {
                parseName(reader);
            } else {
                parseKeyDefine(reader);
            }
        }
    }

    // Moves the members out, so it belongs after the last addTokens and is good for one call.
    Keytab result() { return {std::move(_name), std::move(_records)}; }

private:
    void parseName(TokensReader& reader) {
        reader.take();
        // A later keyboard line replaces the name given by an earlier one. Without such a line the
        // optional name stays unset.
        _name = expect(reader, KeytabTokenType::input, "a quoted keyboard name").value;
    }

    void parseKeyDefine(TokensReader& reader) {
        expect(reader, KeytabTokenType::keyDefine, "a key definition");
        // The reference points into the token list and not into the reader, so it stays valid
        // while further tokens are taken.
        const KeytabToken& name = expect(reader, KeytabTokenType::keyName, "a key name");
        const auto known = std::ranges::find(kKeytabKeyNames, std::string_view(name.value),
                                             &std::pair<std::string_view, TerminalKey>::first);
        // Names are compared exactly, including case: "Up" is known and "up" is not. An empty
        // name, which the tokenizer lets through, is also rejected here.
        if (known == std::end(kKeytabKeyNames)) {
            throw ParseError(name.line, "unknown key name " + keytabQuoted(name.value));
        }
        // All conditions begin unset, and the loop below fills in those the source mentions. Unset
        // ones are ignored when a key is matched.
        KeytabRecord record{name.value, known->second, {}, {}};
        while (reader.peek() && reader.peek()->type == KeytabTokenType::modeStatus) {
            const KeytabToken& status = *reader.take();
            if (status.value != "+" && status.value != "-") {
                throw ParseError(status.line, "a condition starts with + or -, not " +
                                                  keytabQuoted(status.value));
            }
            const KeytabToken& mode = expect(reader, KeytabTokenType::mode, "a condition word");
            const auto word = std::ranges::find(kKeytabModeWords, std::string_view(mode.value));
            if (word == kKeytabModeWords.end()) {
                throw ParseError(mode.line, "unknown condition " + keytabQuoted(mode.value));
            }
            // The word's position in kKeytabModeWords is used as the index of the condition, so
            // that list has to follow the order of KeytabMode. A word given twice keeps the sign
            // of its last use.
            record.conditions[static_cast<size_t>(word - kKeytabModeWords.begin())] =
                status.value == "+";
        }
        expect(reader, KeytabTokenType::colon, "\":\"");
        const KeytabToken* action = reader.take();
        // Either of two token types may stand here, which expect() cannot check, so the test and
        // its error are written out.
        if (!action ||
            (action->type != KeytabTokenType::input && action->type != KeytabTokenType::shortcut)) {
            throw ParseError(action ? action->line : reader.lastLine(),
                             "expected a quoted text or an operation after \":\"");
        }
        record.action = {action->type == KeytabTokenType::input ? KeytabActionType::input
                                                                : KeytabActionType::shortcut,
                         action->value};
        _records.push_back(std::move(record));
    }

    static const KeytabToken& expect(TokensReader& reader, KeytabTokenType type,
                                     std::string_view what) {
        // The token is taken before it is checked, so an error can report the line and content of
        // the offending token. With none left, the line of the last token taken is reported.
        const KeytabToken* token = reader.take();
        if (!token || token->type != type) {
            throw ParseError(token ? token->line : reader.lastLine(),
                             "expected " + std::string(what) + ", found " +
                                 (token ? toString(*token) : "the end of the keytab"));
        }
        return *token;
    }

    std::optional<std::string> _name;
    std::vector<KeytabRecord> _records;
};

}  // namespace

Keytab Keytab::parse(std::string_view source) {
    KeytabParser parser;
    // The temporary token list lives until addTokens returns. Records hold copies of its strings,
    // so nothing points into it afterwards.
    parser.addTokens(tokenize(source));
    return parser.result();
}

}  // namespace vantle
