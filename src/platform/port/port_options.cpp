/*
 * Turns "key = value" text into a PortOptions and back, with port_option_table deciding which keys
 * exist, what values they take and how each is read and stored. Loading cuts the text into lines
 * and passes each well-formed line with a known key to set_option, collecting a message for what
 * it refuses. Saving reads the old file again and merges the options into it, so the user's
 * comments, order and unknown lines survive. The line, key and value views point into the caller's
 * text, which must outlive them.
 */
#include "platform/port/port_options.h"

#include <charconv>

#include "files/files.h"
#include "formats/settings_layout.h"
#include "platform/port/port_option_table.h"

namespace {

// Carriage return counts as blank here, so lines with CRLF ends parse like the others. Text that
// is all blanks gives an empty view.
std::string_view trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Zero passes whatever the row's range is: with a smallest of 64, 0 is taken and 63 is refused.
// `out` is written only on success.
bool parse_number(const PortOptionRow& row, std::string_view value, int& out) {
    int number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // from_chars stops at the first character that is no digit, so the end check is what refuses
    // "12px"; an empty value fails through the error code.
    if (error != std::errc{} || end != value.data() + value.size()) return false;
    if (number != 0 && (number < row.smallest || number > row.largest)) return false;
    out = number;
    return true;
}

// One "key = value" line taken apart; false for a comment or blank line.
struct KeyLine {
    std::string_view key;
    std::string_view value;
    bool well_formed = false;
};
bool split_line(std::string_view line, KeyLine& out) {
    const std::string_view text = trim(line);
    if (text.empty() || text.front() == '#') return false;
    // The first equals sign divides the line, so a value may itself contain one.
    const size_t equals = text.find('=');
    out.well_formed = equals != std::string_view::npos;
    // Without an equals sign this substr takes the whole text, which parse_options then quotes as
    // the malformed line.
    out.key = trim(text.substr(0, equals));
    out.value = out.well_formed ? trim(text.substr(equals + 1)) : std::string_view{};
    return true;
}

// A final newline ends the last line and does not start an empty one: "a\n" gives one line,
// "a\n\nb" gives three. options_text relies on this when it restores the file's end.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return lines;
}

// A piece of the file as a message shows it: cut short, with every control
// byte escaped, so that a binary file or a huge value stays one short line.
std::string shown(std::string_view text) {
    constexpr size_t longest = 60;
    std::string out;
    for (const char c : text.substr(0, longest)) {
        // Plain char may be signed; as unsigned, bytes from 0x80 up are not mistaken for control
        // bytes and pass unchanged. Byte 0x1B comes out as \x1b.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            constexpr char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += c;
        }
    }
    if (text.size() > longest) out += "...";
    return out;
}

std::string_view without_byte_order_mark(std::string_view text) {
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    return text.starts_with(mark) ? text.substr(mark.size()) : text;
}

}  // namespace

// Returns a pointer into the table itself, not to a copy: parse_options and options_text subtract
// the table's start from it to get the row's index.
const PortOptionRow* option_row(std::string_view key) {
    for (const PortOptionRow& row : port_option_table) {
        if (key == row.key) return &row;
    }
    return nullptr;
}

std::string number_range(const PortOptionRow& row) {
    return std::to_string(row.smallest) + ".." + std::to_string(row.largest);
}

bool is_option_key(std::string_view key) { return option_row(key) != nullptr; }

std::string option_values(std::string_view key) {
    const PortOptionRow* row = option_row(key);
    if (row == nullptr) return "";
    if (row->kind == OptionKind::number) return "0 or " + number_range(*row);
    std::string values;
    for (const OptionChoice& choice : row->choices) {
        if (!values.empty()) values += '|';
        values += choice.name;
    }
    return values;
}

// Choice names must match exactly, including case. `put` is reached only with a checked number or
// a listed choice's value, so a refusal leaves the options as they were.
bool set_option(PortOptions& options, std::string_view key, std::string_view value) {
    const PortOptionRow* row = option_row(key);
    if (row == nullptr) return false;
    if (row->kind == OptionKind::number) {
        int number = 0;
        if (!parse_number(*row, value, number)) return false;
        row->put(options, number);
        return true;
    }
    for (const OptionChoice& choice : row->choices) {
        if (value != choice.name) continue;
        row->put(options, choice.value);
        return true;
    }
    return false;
}

std::string option_text(const PortOptions& options, std::string_view key) {
    const PortOptionRow* row = option_row(key);
    if (row == nullptr) return "";
    const int value = row->get(options);
    if (row->kind == OptionKind::number) return std::to_string(value);
    for (const OptionChoice& choice : row->choices) {
        if (choice.value == value) return choice.name;
    }
    // A stored value that matches no choice is written as the first choice, which needs the row to
    // have at least one.
    return row->choices.front().name;
}

// Lines apply in order, so the last good value of a repeated key wins.
std::vector<std::string> parse_options(std::string_view text, const std::string& file_name, PortOptions& options) {
    std::vector<std::string> problems;
    size_t unshown = 0;
    int set_on_line[std::size(port_option_table)] = {};  // 0: not set by any line yet
    int number = 0;
    for (const std::string_view line : split_lines(without_byte_order_mark(text))) {
        // Counted before comments and blank lines are skipped, so the number in a message matches
        // the line an editor shows.
        ++number;
        KeyLine key_line;
        if (!split_line(line, key_line)) continue;
        const std::string where = file_name + ":" + std::to_string(number) + ": ";
        const PortOptionRow* row = key_line.well_formed ? option_row(key_line.key) : nullptr;
        std::string problem;
        if (!key_line.well_formed) {
            problem = where + "not a 'key = value' line: '" + shown(key_line.key) + "'";
        } else if (row == nullptr) {
            problem = where + "unknown key '" + shown(key_line.key) + "'";
        } else if (set_option(options, key_line.key, key_line.value)) {
            set_on_line[row - port_option_table] = number;
        } else {
            // The option keeps what it held: an earlier line's value, or the default.
            const int earlier = set_on_line[row - port_option_table];
            std::string kept = "the default is used";
            if (earlier != 0) {
                kept = "'";
                kept.append(option_text(options, row->key)).append("' of line ").append(std::to_string(earlier));
                kept += " is kept";
            }
            problem = where + "bad value '" + shown(key_line.value) + "' for key '" + row->key + "' (" +
                      option_values(row->key) + "); " + kept;
        }
        if (problem.empty()) continue;
        if (problems.size() < most_problems_shown) {
            problems.push_back(problem);
        } else {
            ++unshown;
        }
    }
    // With 25 problems and a limit of 20, the list holds 20 messages and then "(5 more)".
    if (unshown > 0) problems.push_back(file_name + ": (" + std::to_string(unshown) + " more)");
    return problems;
}

OptionsLoad load_options(const std::string& path, PortOptions& options) {
    OptionsLoad load;
    std::string text;
    const FileResult read = read_file_limited(path, largest_options_file, text);
    load.exists = read.fault != FileFault::missing;
    if (!load.exists) return load;
    // A file that exists but cannot be read, or is too large, counts as existing; the options stay
    // as the caller passed them.
    if (!read.ok()) {
        load.problems.push_back(file_message(path, read) + "; the defaults are used");
        return load;
    }
    load.problems = parse_options(text, path, options);
    return load;
}

std::string options_text(std::string_view old_text, const PortOptions& options) {
    // A byte order mark stays in front of the first line, not inside its key.
    std::string text(old_text.substr(0, old_text.size() - without_byte_order_mark(old_text).size()));
    old_text = without_byte_order_mark(old_text);
    bool written[std::size(port_option_table)] = {};
    for (const std::string_view line : split_lines(old_text)) {
        KeyLine key_line;
        const PortOptionRow* row = split_line(line, key_line) && key_line.well_formed ? option_row(key_line.key) : nullptr;
        if (row != nullptr) {
            // Marked even when the line's value is bad, since that line is then rewritten in place
            // and the key must not be added again below. Repeated lines of one key are each
            // brought to the same value.
            written[row - port_option_table] = true;
            // The old value is parsed into a scratch copy and compared in its normal form: a line
            // holding 007 stays as it is when the option is 7.
            PortOptions as_written = options;
            const std::string value = option_text(options, row->key);
            // An equal value stays as the user wrote it.
            if (!(set_option(as_written, key_line.key, key_line.value) &&
                  option_text(as_written, row->key) == value)) {
                text += std::string(row->key) + " = " + value;
                // The line view still carries its carriage return, so a rewritten line keeps its
                // CRLF end.
                if (!line.empty() && line.back() == '\r') text += '\r';
                text += '\n';
                continue;
            }
        }
        text += line;
        text += '\n';
    }
    // split_lines drops the end of the last line: give it back only where the old text had it.
    if (!old_text.empty() && old_text.back() != '\n') text.pop_back();
    for (size_t i = 0; i < std::size(port_option_table); ++i) {
        if (written[i]) continue;
        const PortOptionRow& row = port_option_table[i];
        // The old last line may lack its newline; without this the added comment would run on from
        // it.
        if (!text.empty() && text.back() != '\n') text += '\n';
        text += std::string("# ") + row.comment + "\n";
        text += std::string(row.key) + " = " + option_text(options, row.key) + "\n";
    }
    return text;
}

FileResult save_options(const std::string& path, const PortOptions& options) {
    const auto not_rewritten = [](FileResult result) {
        result.reason += ", not rewritten";
        return result;
    };
    std::string old_text;
    const FileResult read = read_file_limited(path, largest_options_file, old_text);
    // Stopping here keeps an unreadable or oversized file from being replaced by text built
    // without its contents. A missing file goes on and is created.
    if (!read.ok() && read.fault != FileFault::missing) return not_rewritten(read);
    std::string text = options_text(old_text, options);
    if (text == old_text && !old_text.empty()) return {};
    // The heading goes in only when there was no old text, so later saves do not repeat it.
    if (old_text.empty()) {
        text = std::string("# Wendrix2's port options; the game's own settings are in ") + settings_file_path + ".\n" +
               text;
    }
    const FileResult written = replace_file(path, text);
    return written.ok() ? written : not_rewritten(written);
}
