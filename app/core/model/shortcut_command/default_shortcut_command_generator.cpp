// Checks the built-in command catalogue's table and writes its rows as C++ source.
//
//   default_shortcut_command_generator <table.tsv> <rows.cpp>   checks, then writes <rows.cpp>
//   default_shortcut_command_generator --check <table.tsv>      checks only
//
// The table is UTF-8 without a byte-order mark, one line per row ended by LF: the row number,
// a TAB, the command text, a TAB and the description. The check holds the table to every
// figure the catalogue is known by (row order, lengths, repeats, leading words, characters,
// blanks), prints each figure beside its target and names the line, row and figure of every
// difference on stderr. Any difference exits 1 and writes nothing, so a damaged edit (a lost
// row, a stripped blank, a dash retyped, a description copied onto another row) fails the
// build.
//
// The texts become narrow literals with their lengths in bytes. Every byte from 0x80, every
// quote and every backslash is written as a three-digit octal escape: an octal escape ends
// after three digits, where a hex escape would take in the hex digits that follow it.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

// readTable accepts exactly this many rows, numbered from 1 without a gap. The later lookups of
// the form rows[number - 1] rest on that.
constexpr int kRowCount = 3166;

// Each text is held twice: the checks count and compare decoded characters, while the generated
// source is written from the untouched bytes. Once readTable has returned, `number` equals `line`.
struct Row {
    int line = 0;
    int number = 0;
    std::string commandBytes;
    std::string descriptionBytes;
    std::u32string command;
    std::u32string description;
};

// Collects the differences and prints the figures; only the first lines of a badly damaged
// table are shown, the rest counted.
class Report {
public:
    explicit Report(std::string table) : _table(std::move(table)) {}

    void atLine(int line, const std::string& message) {
        add(_table + ":" + std::to_string(line) + ": " + message);
    }
    // Rows passed here carry both positions, so a message reads like "table.tsv:12: row 12: ...".
    void atRow(const Row& row, const std::string& message) {
        atLine(row.line, "row " + std::to_string(row.number) + ": " + message);
    }
    void atTable(const std::string& message) { add(_table + ": " + message); }

    // The figure goes to stdout whether or not it is met; only a mismatch also becomes a
    // difference and so fails the run.
    void figure(const std::string& name, long long actual, long long target) {
        std::printf("%8lld %8lld  %s\n", actual, target, name.c_str());
        if (actual != target) {
            atTable(name + ": " + std::to_string(actual) + " where the catalogue has " +
                    std::to_string(target));
        }
    }

    bool failed() const { return _count > 0; }

    // Prints nothing when no difference was recorded. With 75 differences it prints the first 60,
    // then "15 more differences not shown", then the closing line.
    void printDifferences() const {
        for (const auto& message : _shown) {
            std::fprintf(stderr, "%s\n", message.c_str());
        }
        if (_count > _shown.size()) {
            std::fprintf(stderr, "%s: %zu more differences not shown\n", _table.c_str(),
                         _count - _shown.size());
        }
        if (failed()) {
            std::fprintf(stderr, "%s: the command catalogue does not hold its figures\n",
                         _table.c_str());
        }
    }

private:
    void add(std::string message) {
        if (_shown.size() < kShown) {
            _shown.push_back(std::move(message));
        }
        // Counted even when the message is dropped, since failed() and the "more differences" line
        // both work from this count.
        ++_count;
    }

    static constexpr std::size_t kShown = 60;
    std::string _table;
    std::vector<std::string> _shown;
    std::size_t _count = 0;
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
std::optional<std::u32string> decodeUtf8(std::string_view bytes) {
    // Works through one sequence per pass and gives up at the first malformed one; empty input
    // gives an empty text. For example E2 80 93 starts with c = 2, becomes 0x80 after the second
    // byte and 0x2013 after the third, and the index moves on by three.
    std::u32string text;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int length = 0;
        char32_t c = 0;
        // The smallest code point that needs this many bytes. C0 80 decodes to 0, which is below
        // 0x80, so the overlong form is turned down after the loop.
        char32_t minimum = 0;
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            c = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            c = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            c = lead & 0x07;
            minimum = 0x10000;
        } else {
            // A continuation byte (0x80 to 0xBF) or a byte from 0xF8 cannot start a sequence.
            return std::nullopt;
        }
        // Has to come before the loop below, which reads up to length - 1 bytes past the lead byte
        // without a bounds test of its own.
        if (i + length > bytes.size()) {
            return std::nullopt;
        }
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            c = (c << 6) | (next & 0x3F);
        }
        // The bit patterns alone would let these through: ED A0 80 is well formed as three bytes
        // but decodes to the surrogate 0xD800.
        if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return std::nullopt;
        }
        text.push_back(c);
        i += length;
    }
    return text;
}

// Covers the ideograph blocks up to U+FFFF only, which is enough because readTable reports any
// character beyond that as a difference.
bool isIdeograph(char32_t c) {
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF);
}

// Ideographs, radicals, CJK punctuation and the full-width forms.
bool isChinese(char32_t c) {
    return isIdeograph(c) || (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x3000 && c <= 0x303F) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

// The C0 range, DEL and the C1 range. Line ends and TABs have already been used up as separators
// by the time texts are tested with this.
bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool hasChinese(const std::u32string& text) {
    return std::any_of(text.begin(), text.end(), isChinese);
}

bool hasIdeograph(const std::u32string& text) {
    return std::any_of(text.begin(), text.end(), isIdeograph);
}

std::u32string leadingWord(const std::u32string& text) {
    // Without a blank, find gives npos and substr returns the whole text. A text that begins with
    // a blank has an empty leading word.
    return text.substr(0, text.find(U' '));
}

// Changes A to Z only and leaves other characters alone, so the ordering built on it does not
// depend on a locale.
std::u32string lowerAscii(std::u32string text) {
    for (auto& c : text) {
        if (c >= U'A' && c <= U'Z') {
            c += U'a' - U'A';
        }
    }
    return text;
}

// The reverse of decodeUtf8, used to put texts into messages and figure names. It does no
// validation: its input is either decoded text or a literal of this program.
std::string utf8(const std::u32string& text) {
    std::string bytes;
    for (const char32_t c : text) {
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c < 0x800) {
            bytes += static_cast<char>(0xC0 | (c >> 6));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += static_cast<char>(0xE0 | (c >> 12));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (c >> 18));
            bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

std::string rowList(const std::vector<int>& rows) {
    std::string list;
    for (const int row : rows) {
        list += (list.empty() ? "" : ", ") + std::to_string(row);
    }
    return list;
}

// Both ends are included: rowRange(1772, 1780) gives nine rows. A `first` above `last` gives an
// empty list.
std::vector<int> rowRange(int first, int last) {
    std::vector<int> rows;
    for (int row = first; row <= last; ++row) {
        rows.push_back(row);
    }
    return rows;
}

// Reads the table's lines into rows; a fault of the file's form stops the check there, since
// every figure after it would only repeat the fault.
std::optional<std::vector<Row>> readTable(const std::string& bytes, Report& report) {
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
        report.atLine(1, "the table starts with a byte-order mark");
        return std::nullopt;
    }
    // The line loop relies on this: every find for '\n' must succeed. Otherwise `end` would be
    // npos and `start` would wrap round to 0, reading the table again from the top. An empty file
    // passes here and is reported further down as missing row 1.
    if (!bytes.empty() && bytes.back() != '\n') {
        report.atTable("the last line has no line end");
        return std::nullopt;
    }
    std::vector<Row> rows;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\n', start);
        const std::string_view line(bytes.data() + start, end - start);
        start = end + 1;
        Row row;
        // Each earlier line added exactly one row or ended the function, so the count of rows so
        // far gives the line number.
        row.line = static_cast<int>(rows.size()) + 1;
        if (line.find('\r') != std::string_view::npos) {
            report.atLine(row.line, "a carriage return (line ends are LF alone)");
            return std::nullopt;
        }
        // `second` stays npos when there is no first TAB, so one test below covers both too few
        // TABs and, with the extra find, too many.
        const std::size_t first = line.find('\t');
        const std::size_t second =
            first == std::string_view::npos ? first : line.find('\t', first + 1);
        if (second == std::string_view::npos ||
            line.find('\t', second + 1) != std::string_view::npos) {
            report.atLine(row.line, "a line holds exactly three fields parted by two TABs");
            return std::nullopt;
        }
        // At most five digits keeps std::stoi within range, so it cannot throw here; the digit
        // test also keeps out signs and blanks.
        const std::string_view number = line.substr(0, first);
        if (number.empty() || number.size() > 5 ||
            !std::all_of(number.begin(), number.end(),
                         [](char c) { return c >= '0' && c <= '9'; })) {
            report.atLine(row.line, "the first field is a row number");
            return std::nullopt;
        }
        row.number = std::stoi(std::string(number));
        // Comparing the number with the line finds a lost, doubled or swapped row at the first
        // place where the two part, and it guarantees that row n is stored at index n - 1.
        if (row.number != row.line) {
            report.atLine(row.line, "row " + std::to_string(row.number) + " stands where row " +
                                        std::to_string(row.line) +
                                        " belongs: a row is missing, doubled or out of order");
            return std::nullopt;
        }
        // The fields are copied out of the view. For "12", TAB, "ls", TAB, the TABs are at 2 and
        // 5, so the command is the 5 - 2 - 1 = 2 bytes from position 3.
        row.commandBytes = line.substr(first + 1, second - first - 1);
        row.descriptionBytes = line.substr(second + 1);
        rows.push_back(std::move(row));
    }
    // Gaps inside the table were caught by the number test, so a short table can only have lost
    // rows at its end; the first of them is size + 1.
    if (rows.size() < kRowCount) {
        report.atTable("row " + std::to_string(rows.size() + 1) +
                       " and those after it are missing");
        return std::nullopt;
    }
    if (rows.size() > kRowCount) {
        report.atLine(kRowCount + 1, "a row after the last row " + std::to_string(kRowCount));
        return std::nullopt;
    }
    for (auto& row : rows) {
        bool readable = true;
        // Both columns go through the same steps, each tuple pointing into the row so that the
        // decoded text is written back to it. An undecodable command does not keep the description
        // of that row from being tested too.
        for (auto [bytes, text, name] :
             {std::tuple{&row.commandBytes, &row.command, "command"},
              std::tuple{&row.descriptionBytes, &row.description, "description"}}) {
            auto decoded = decodeUtf8(*bytes);
            if (!decoded) {
                report.atRow(row, std::string("the ") + name + " is not valid UTF-8");
                readable = false;
                continue;
            }
            *text = std::move(*decoded);
            for (const char32_t c : *text) {
                // This and the control-character test only record a difference and reading goes
                // on, since the text is decoded and the later figures still mean something.
                if (c > 0xFFFF) {
                    report.atRow(row,
                                 std::string("the ") + name + " holds a character beyond U+FFFF");
                }
                if (isControl(c)) {
                    report.atRow(row, std::string("the ") + name + " holds a control character");
                }
            }
        }
        // Without decoded text the length and repeat checks would report nonsense, so reading ends
        // after the first row that has an undecodable column.
        if (!readable) {
            return std::nullopt;
        }
    }
    return rows;
}

// A figure given as the rows where something holds: every other row is named where it holds,
// and every listed row where it does not.
void expectRows(Report& report, const std::vector<Row>& rows, const std::string& name,
                const std::vector<int>& listed, const auto& holds) {
    // The listed numbers become a set, so their order in the caller's list does not matter.
    const std::set<int> expected(listed.begin(), listed.end());
    int matching = 0;
    for (const auto& row : rows) {
        const bool found = holds(row);
        const bool wanted = expected.count(row.number) > 0;
        if (found && wanted) {
            ++matching;
        } else if (found) {
            report.atRow(row, name + ": not expected on this row");
        } else if (wanted) {
            report.atRow(row, name + ": expected on this row");
        }
    }
    // Only listed rows that match are counted here. An unlisted match leaves this figure at its
    // target and shows up solely through its own row message.
    std::printf("%8d %8zu  %s (on the listed rows)\n", matching, expected.size(), name.c_str());
}

// One of the two columns with its lengths: every text from `shortest` to `longest`
// characters, and the longest on one row alone.
struct Column {
    std::string name;
    // A pointer to member, so that checkTexts can run the same code over the commands and the
    // descriptions.
    std::u32string Row::*text;
    std::size_t shortest;
    std::size_t longest;
    int longestRow;
};

// How often texts recur in a column. For the texts a, a, a, b it would be 2 distinct, 1 repeated
// and 3 rows of repeated. The targets must agree with the row count: for commands, 3050 - 91 texts
// stand once and 207 rows share the rest, which makes 3166.
struct Repeats {
    long long distinct;
    long long repeated;
    long long rowsOfRepeated;
};

// Checks a column's lengths and repeats; gives the rows of each of its texts.
std::map<std::u32string, std::vector<int>> checkTexts(const std::vector<Row>& rows, Report& report,
                                                      const Column& column, const Repeats& target) {
    std::map<std::u32string, std::vector<int>> rowsByText;
    for (const auto& row : rows) {
        // `column.text` is resolved first, then .* applies that member pointer to the row.
        const std::u32string& text = row.*column.text;
        if (text.size() < column.shortest || text.size() > column.longest) {
            report.atRow(row, "the " + column.name + " has " + std::to_string(text.size()) +
                                  " characters, outside " + std::to_string(column.shortest) +
                                  " to " + std::to_string(column.longest));
        }
        // Rows are visited in ascending order, so each list is ascending too. Callers depend on
        // this when they take front() as the first row of a text and back() as its last.
        rowsByText[text].push_back(row.number);
    }
    expectRows(report, rows, column.name + "s of " + std::to_string(column.longest) + " characters",
               {column.longestRow},
               [&column](const Row& row) { return (row.*column.text).size() == column.longest; });
    // The range test above only shows that nothing is too short; this shows that the lower bound
    // is actually reached. Starting from the longest allowed length is harmless, as any shorter
    // text replaces it.
    std::size_t shortest = column.longest;
    for (const auto& row : rows) {
        shortest = std::min(shortest, (row.*column.text).size());
    }
    report.figure("characters of the shortest " + column.name, static_cast<long long>(shortest),
                  static_cast<long long>(column.shortest));

    Repeats repeats{0, 0, 0};
    for (const auto& [text, listed] : rowsByText) {
        ++repeats.distinct;
        if (listed.size() > 1) {
            ++repeats.repeated;
            repeats.rowsOfRepeated += static_cast<long long>(listed.size());
        }
    }
    report.figure("distinct " + column.name + "s", repeats.distinct, target.distinct);
    report.figure(column.name + "s on more than one row", repeats.repeated, target.repeated);
    report.figure("rows of those " + column.name + "s", repeats.rowsOfRepeated,
                  target.rowsOfRepeated);
    return rowsByText;
}

void checkCommands(const std::vector<Row>& rows, Report& report) {
    std::printf("commands\n");
    // Not const, because the word counts below use operator[]: a word that no row holds then gets
    // an empty list and is reported as 0 where 4 are wanted.
    auto rowsByCommand =
        checkTexts(rows, report, {"command", &Row::command, 1, 58, 1220}, {3050, 91, 207});
    expectRows(report, rows, "\"help\"", {767, 843, 1039, 1428, 2676},
               [](const Row& row) { return row.command == U"help"; });
    for (const std::u32string word : {U"cat", U"cd", U"p", U"d", U"echo"}) {
        report.figure("rows of \"" + utf8(word) + "\"",
                      static_cast<long long>(rowsByCommand[word].size()), 4);
    }

    std::set<std::u32string> words;
    // `words` ignores position, while `runs` gains an entry each time the leading word changes
    // from one row to the next. For leading words cd, cd, ls, cd there are two words but three
    // runs, cd has more than one run, and the last run sorts before the one in front. Together the
    // four figures notice rows that were moved even when no text was lost.
    std::vector<std::u32string> runs;
    for (const auto& row : rows) {
        const std::u32string word = leadingWord(row.command);
        words.insert(word);
        if (runs.empty() || runs.back() != word) {
            runs.push_back(word);
        }
    }
    std::map<std::u32string, int> runsOfWord;
    long long fallingPlaces = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        ++runsOfWord[runs[i]];
        // Compared without ASCII case, since by code point "Z" would sort before "a" and capitals
        // would add falling places. Only neighbouring runs are compared.
        if (i > 0 && lowerAscii(runs[i]) < lowerAscii(runs[i - 1])) {
            ++fallingPlaces;
        }
    }
    report.figure("distinct leading words", static_cast<long long>(words.size()), 754);
    report.figure("runs of one leading word", static_cast<long long>(runs.size()), 930);
    report.figure("leading words in more than one run",
                  std::count_if(runsOfWord.begin(), runsOfWord.end(),
                                [](const auto& entry) { return entry.second > 1; }),
                  121);
    report.figure("runs sorting before the run in front", fallingPlaces, 193);

    // Two shapes of command are counted: "ls" is one word, "ls -l" is a word and an option. "ls -l
    // -a" has a second blank and falls in neither group, and so does a command that starts with
    // its blank or has nothing after it.
    long long wordAndOption = 0;
    long long oneWord = 0;
    for (const auto& row : rows) {
        const std::size_t blank = row.command.find(U' ');
        if (blank == std::u32string::npos) {
            ++oneWord;
        } else if (blank > 0 && row.command.find(U' ', blank + 1) == std::u32string::npos &&
                   blank + 1 < row.command.size() && row.command[blank + 1] == U'-') {
            ++wordAndOption;
        }
    }
    report.figure("rows of a word, a blank and a word from \"-\"", wordAndOption, 1976);
    report.figure("rows of one word", oneWord, 781);

    // First characters: the counted kinds, and a lower-case letter on every other row.
    const std::vector<std::pair<std::string, long long>> firstCharacters = {
        {"0123456789", 3}, {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 47},
        {"-", 29},         {"$", 4},
        {"/", 3},          {"!", 2},
        {"?", 2},          {".", 1},
        {":", 1},          {"abcdefghijklmnopqrstuvwxyz", 3074},
    };
    // The ten targets add up to 3166, so together they account for the first character of every
    // row. A command whose first character changes kind disturbs two of the figures, or one if the
    // new character belongs to no kind.
    for (const auto& [characters, target] : firstCharacters) {
        long long count = 0;
        for (const auto& row : rows) {
            // The ASCII test has to come before the cast: narrowing U+4E61 to a char would leave
            // 0x61 and count the ideograph as the letter "a".
            count += !row.command.empty() && row.command[0] < 0x80 &&
                     characters.find(static_cast<char>(row.command[0])) != std::string::npos;
        }
        // A group is labelled by its first and last characters, as in "0-9"; a single character is
        // shown in quotes.
        report.figure("commands beginning with " +
                          (characters.size() > 1
                               ? std::string(1, characters.front()) + "-" + characters.back()
                               : "\"" + characters + "\""),
                      count, target);
    }

    const auto nonAscii = [](const Row& row) {
        return std::any_of(row.command.begin(), row.command.end(),
                           [](char32_t c) { return c >= 0x80; });
    };
    expectRows(report, rows, "commands with characters beyond ASCII",
               {276,  277,  360,  433,  539,  543,  544,  579,  1017, 1019, 1128,
                1176, 1416, 1417, 1434, 1752, 1753, 1916, 2331, 2548, 3015},
               nonAscii);
    for (const auto& row : rows) {
        // Zero means the row has no special character and anything beyond ASCII must be an
        // ideograph. Three rows instead carry a dash that isIdeograph would turn down, and there
        // exactly that dash is required, so neither an ASCII hyphen (caught by the row list above)
        // nor another dash can take its place.
        char32_t only = 0;
        if (row.number == 433 || row.number == 579) {
            only = U'\u2013';
        } else if (row.number == 2548) {
            only = U'\uFF0D';
        }
        for (const char32_t c : row.command) {
            if (c < 0x80) {
                continue;
            }
            if (only != 0 && c != only) {
                report.atRow(row, only == U'\u2013'
                                      ? "the command's one character beyond ASCII is U+2013"
                                      : "the command's one character beyond ASCII is U+FF0D");
            } else if (only == 0 && !isIdeograph(c)) {
                report.atRow(row, "a command's characters beyond ASCII are ideographs");
            }
        }
    }

    for (const auto& row : rows) {
        if (!row.command.empty() && row.command.front() == U' ') {
            report.atRow(row, "the command begins with a blank");
        }
    }
    // Row 2813 is held by three checks because trailing blanks are easily lost in an editor. If
    // one of its two blanks goes, this check still passes, but the next two name the row; if both
    // go, all three do.
    expectRows(report, rows, "commands ending with a blank", {2813},
               [](const Row& row) { return !row.command.empty() && row.command.back() == U' '; });
    expectRows(report, rows, "commands with two blanks in a row", {2813},
               [](const Row& row) { return row.command.find(U"  ") != std::u32string::npos; });
    expectRows(report, rows, "\"ctrl+b\" and two blanks", {2813},
               [](const Row& row) { return row.command == U"ctrl+b  "; });

    const std::map<int, long long> quotes = {{467, 2}, {474, 2}, {818, 2}, {819, 2},
                                             {820, 2}, {823, 4}, {2815, 1}};
    // Taken from the map's keys, so the list of rows with quotes and the counts per row cannot
    // drift apart when an entry is edited.
    std::vector<int> quoteRows;
    for (const auto& [row, count] : quotes) {
        quoteRows.push_back(row);
    }
    expectRows(report, rows, "commands with a double quote", quoteRows,
               [](const Row& row) { return row.command.find(U'"') != std::u32string::npos; });
    for (const auto& row : rows) {
        const auto found = quotes.find(row.number);
        const long long count = std::count(row.command.begin(), row.command.end(), U'"');
        // Only listed rows are compared here; a quote on any other row has already been named by
        // expectRows. Row 823, for instance, must hold 4, so a lost quote there is reported even
        // though others remain.
        if (found != quotes.end() && count != found->second) {
            report.atRow(row, "the command holds " + std::to_string(found->second) +
                                  " double quotes, not " + std::to_string(count));
        }
    }
    expectRows(report, rows, "commands ending with their one backslash", {2399, 2400, 2401},
               [](const Row& row) {
                   return std::count(row.command.begin(), row.command.end(), U'\\') == 1 &&
                          row.command.back() == U'\\';
               });
    // The check above treats a command with two backslashes as a plain non-match, which says
    // nothing about an unlisted row, so a second backslash is looked for on every row.
    for (const auto& row : rows) {
        if (std::count(row.command.begin(), row.command.end(), U'\\') > 1) {
            report.atRow(row, "the command holds more than one backslash");
        }
    }
}

void checkDescriptions(const std::vector<Row>& rows, Report& report) {
    std::printf("descriptions\n");
    for (const auto& row : rows) {
        if (!row.description.empty() &&
            (row.description.front() == U' ' || row.description.back() == U' ')) {
            report.atRow(row, "the description begins or ends with a blank");
        }
    }
    // The targets agree with the row count here as well: 3001 - 62 = 2939 descriptions stand once,
    // and 2939 + 227 = 3166. The 62 repeated ones are the seven in `frequent` and the 55 lists in
    // `repeats`, so adding or removing a known repeat means changing these figures too.
    const auto rowsByDescription =
        checkTexts(rows, report, {"description", &Row::description, 2, 66, 517}, {3001, 62, 227});

    // These are pinned by text as well as by rows, whereas the lists in `repeats` say only which
    // rows share a description, whatever it reads.
    const std::vector<std::pair<std::u32string, std::vector<int>>> frequent = {
        {U"显示版本信息",
         {201,  229,  230,  231,  232,  326,  354,  442,  500,  534,  550,  685,  814, 833,
          1178, 1451, 1573, 1699, 1705, 1745, 2179, 2513, 2685, 2690, 2901, 3035, 3050}},
        {U"显示帮助信息",
         {44, 71, 200, 649, 729, 832, 1246, 1255, 1302, 1432, 1567, 1579, 2343, 2508, 2624, 3049}},
        {U"显示版本信息并退出",
         {378, 1038, 1080, 1137, 1372, 1486, 1913, 2382, 2390, 2485, 2772, 2875, 2934}},
        {U"显示帮助", {501, 549, 1027, 1708, 1746, 2000, 2140, 2512, 2522, 2661, 2682, 2689, 2896}},
        {U"显示指令执行过程", {305, 324, 385, 873, 1005, 1013, 1450, 2187, 2194, 2199, 2304}},
        {U"显示帮助信息并退出", {377, 1037, 1079, 1136, 1371, 1485, 1912, 2484, 2771, 2874, 2933}},
        {U"mtools支持的指令", rowRange(1772, 1780)},
    };
    // The texts that are excused from the limit of eight rows further down; the smallest of them
    // stands on nine.
    std::set<std::u32string> named;
    for (const auto& [text, listed] : frequent) {
        named.insert(text);
        expectRows(report, rows, "\"" + utf8(text) + "\"", listed,
                   [&text](const Row& row) { return row.description == text; });
    }
    // A description copied onto another command's row: every description on more than one
    // row stands on the rows of one of the known repeats, the frequent ones above and these.
    std::vector<std::vector<int>> repeats = {{3, 1443},
                                             {48, 633},
                                             {49, 3140},
                                             {56, 1955},
                                             {94, 1101},
                                             {119, 1282},
                                             {151, 3076},
                                             {203, 1943},
                                             {209, 303, 1479, 1724},
                                             {240, 2052},
                                             {242, 2058, 3127},
                                             {246, 606},
                                             {263, 1414, 1750},
                                             {332, 845},
                                             {382, 1014},
                                             {383, 1012},
                                             {407, 2746},
                                             {420, 1995, 2165},
                                             {422, 1177, 1744},
                                             {497, 2588, 2611},
                                             {509, 2612},
                                             {514, 2561, 2613},
                                             {540, 1069},
                                             {541, 1070},
                                             {586, 1957},
                                             {664, 863},
                                             {690, 700, 1889, 2183},
                                             {737, 1190, 1819},
                                             {738, 1818},
                                             {767, 1428},
                                             {792, 1966},
                                             {1001, 2921},
                                             {1002, 2920},
                                             {1114, 1465, 2504, 2824},
                                             {1116, 2828},
                                             {1163, 1784},
                                             {1225, 1313, 2822},
                                             {1318, 2035},
                                             {1463, 1845, 2830},
                                             {1545, 2862},
                                             {1580, 3030},
                                             {1715, 2340},
                                             {1740, 2160},
                                             {1785, 2065},
                                             {1789, 2955},
                                             {1883, 2541},
                                             {1956, 2317},
                                             {1976, 2994},
                                             {1993, 2481},
                                             {2003, 2500},
                                             {2045, 2829},
                                             {2067, 2623},
                                             {2272, 2281},
                                             {2362, 2594, 2608},
                                             {2363, 2595, 2609}};
    for (const auto& [text, listed] : frequent) {
        repeats.push_back(listed);
    }
    // Maps a row to the index of its known repeat. A row may stand in one list only, because a
    // later list would overwrite the index of an earlier one.
    std::map<int, std::size_t> repeatOfRow;
    for (std::size_t i = 0; i < repeats.size(); ++i) {
        for (const int row : repeats[i]) {
            repeatOfRow[row] = i;
        }
    }
    for (const auto& [text, listed] : rowsByDescription) {
        if (listed.size() < 2) {
            continue;
        }
        // The copy is measured against the known repeat the text belongs to, if any.
        const auto known = std::find_if(listed.begin(), listed.end(),
                                        [&](int row) { return repeatOfRow.count(row) > 0; });
        const int original = known != listed.end() ? *known : listed.front();
        for (const int row : listed) {
            const auto repeat = repeatOfRow.find(row);
            // The order of the tests matters: the iterator is dereferenced only once it is known
            // to be valid, and at(original) is reached only when the original has an index, so it
            // does not throw.
            const bool belongs = known != listed.end() && repeat != repeatOfRow.end() &&
                                 repeat->second == repeatOfRow.at(original);
            // This finds rows that joined a repeat. A row that left one is noticed through the
            // figures instead: if row 633 gets a text of its own, row 48 stands alone and the
            // repeated descriptions fall from 62 to 61.
            if (row != original && !belongs) {
                report.atRow(rows[row - 1], "the description of row " + std::to_string(original) +
                                                " (\"" + utf8(text) + "\") stands on this row too");
            }
        }
    }

    // The other repeats are few and small: a description on many rows says too little.
    for (const auto& [text, listed] : rowsByDescription) {
        if (listed.size() > 8 && named.count(text) == 0) {
            // The message hangs on the last row of the list and names all of them, so one overused
            // text gives one difference.
            report.atRow(rows[listed.back() - 1], "\"" + utf8(text) + "\" stands on " +
                                                      std::to_string(listed.size()) + " rows (" +
                                                      rowList(listed) + "), more than eight");
        }
    }

    // Completion offers rows by their command: two rows of one command need two descriptions,
    // but for the three pairs of equal rows.
    const std::set<std::pair<int, int>> equalPairs = {{332, 845}, {767, 1428}, {1976, 2994}};
    std::map<std::pair<std::u32string, std::u32string>, int> firstRowOf;
    for (const auto& row : rows) {
        // try_emplace leaves an existing entry as it is, so `found` holds the first row with this
        // command and description, and a third equal row is measured against that first one too.
        // As rows come in ascending order, each pair in `equalPairs` must have its smaller number
        // first.
        const auto [found, added] =
            firstRowOf.try_emplace({row.command, row.description}, row.number);
        if (!added && equalPairs.count({found->second, row.number}) == 0) {
            report.atRow(row, "command and description both equal row " +
                                  std::to_string(found->second) + "'s");
        }
    }
    // The other direction: the loop above accepts the pairs if they are equal but would not notice
    // one that has stopped being so. Editing one row of a pair therefore means editing both.
    for (const auto& [first, second] : equalPairs) {
        const Row& a = rows[first - 1];
        const Row& b = rows[second - 1];
        if (a.command != b.command || a.description != b.description) {
            report.atRow(b, "command and description equal row " + std::to_string(first) + "'s");
        }
    }

    // Thirteen rows in all: 1046, the ten from 1346 to 1355, 1873 and 2556.
    std::vector<int> english = rowRange(1346, 1355);
    english.insert(english.begin(), 1046);
    english.insert(english.end(), {1873, 2556});
    expectRows(report, rows, "descriptions without Chinese", english,
               [](const Row& row) { return !hasChinese(row.description); });
    for (const auto& row : rows) {
        // hasChinese is also true for CJK punctuation and full-width forms, so a description whose
        // only such character is a full-width comma counts as Chinese above and is caught here.
        if (hasChinese(row.description) && !hasIdeograph(row.description)) {
            report.atRow(row, "a Chinese description holds an ideograph");
        }
    }
}

// A narrow literal of the text's bytes: printable ASCII as it is, everything else octal.
void writeLiteral(std::ostream& out, const std::string& bytes) {
    // Writes two initializers, the literal and its length, so that the command ls becomes "ls", 2.
    // The length counts the bytes before escaping: a three-byte character takes twelve characters
    // of source but adds 3.
    out << '"';
    for (const char c : bytes) {
        // Converted to unsigned first, as a plain char may be negative and would then fail the
        // comparison with 0x80 and print as a wider number.
        const auto byte = static_cast<unsigned char>(c);
        // A bare backslash at the end of a command, as on row 2399, would escape the closing
        // quote; here it becomes \134. Control characters need no case of their own, since
        // readTable reports them and a reported table is never written.
        if (byte >= 0x80 || c == '"' || c == '\\') {
            // Room for the backslash, three octal digits and the terminating zero. The highest
            // byte, 0xFF, is \377, so three digits suffice.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\%03o", byte);
            out << escape;
        } else {
            out << c;
        }
    }
    out << "\", " << bytes.size();
}

std::string rowsSource(const std::vector<Row>& rows) {
    std::ostringstream out;
    // The include has to stay in front of the definitions: a const at namespace scope is private
    // to its source file unless an earlier declaration makes it extern.
    out << "// Written by default_shortcut_command_generator from default_shortcut_command.tsv.\n"
           "#include \"core/model/shortcut_command/default_shortcut_command_rows.h\"\n\n"
           "const DefaultShortcutCommandRow kDefaultShortcutCommandRows[] = {\n";
    for (const auto& row : rows) {
        out << "    {";
        writeLiteral(out, row.commandBytes);
        out << ", ";
        writeLiteral(out, row.descriptionBytes);
        out << "},\n";
    }
    // The count is left to the compiler to work out from the array, so it cannot disagree with the
    // rows written above it.
    out << "};\n"
           "const int kDefaultShortcutCommandRowCount =\n"
           "    sizeof kDefaultShortcutCommandRows / sizeof kDefaultShortcutCommandRows[0];\n";
    return out.str();
}

}  // namespace

// Exits 0 when the table holds its figures and any output was written, 1 for a difference or a
// file that cannot be read or written, and 2 for wrong arguments.
int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const bool checkOnly = arguments.size() == 2 && arguments[0] == "--check";
    // With two arguments, a first one that starts with "--" must be exactly --check. A mistyped
    // option is thus answered with the usage text and not taken for a table's name, which would
    // make the second argument the file to overwrite.
    if (arguments.size() != 2 || (arguments[0].rfind("--", 0) == 0 && !checkOnly)) {
        std::fprintf(stderr,
                     "usage: default_shortcut_command_generator <table.tsv> <rows.cpp>\n"
                     "       default_shortcut_command_generator --check <table.tsv>\n");
        return 2;
    }
    const std::string& table = checkOnly ? arguments[1] : arguments[0];
    // Binary mode keeps the bytes as they are on every platform; text mode on Windows would turn
    // CR LF into LF and hide the carriage returns that readTable looks for.
    std::ifstream in(table, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", table.c_str());
        return 1;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

    Report report(table);
    // Each path on which readTable returns nothing has first recorded a difference, so failed() is
    // then true and the run ends before `rows` is dereferenced for writing.
    const auto rows = readTable(bytes, report);
    if (rows) {
        std::printf("%s: %zu rows\n   found   target  figure\n", table.c_str(), rows->size());
        checkCommands(*rows, report);
        checkDescriptions(*rows, report);
    }
    // stdout may be buffered while stderr is not; flushing first keeps the figures ahead of the
    // differences when both go to one log.
    std::fflush(stdout);
    report.printDifferences();
    // Must stay ahead of the ofstream below, which empties its target on opening. A failed check
    // thereby leaves the rows file of an earlier run as it was.
    if (report.failed()) {
        return 1;
    }
    if (!checkOnly) {
        std::ofstream out(arguments[1], std::ios::binary | std::ios::trunc);
        out << rowsSource(*rows);
        // Closing flushes the last buffered bytes, so the test after it covers a failed open, a
        // failed write and a disk that fills up at the very end.
        out.close();
        if (!out) {
            std::fprintf(stderr, "%s: cannot be written\n", arguments[1].c_str());
            return 1;
        }
    }
    return 0;
}
