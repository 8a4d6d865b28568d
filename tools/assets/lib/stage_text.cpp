/*
 * Converts stage files to an editable text form and back. Reading takes two steps: read_line
 * collects header values, legend, map rows, objects and trailing bytes in a StageText, and
 * build_bytes lays them out after the last line, so the sections may come in any order. Writing
 * parses the bytes first and then prints each part, with nonzero reserved fields and the bytes
 * after the map, so that these survive a round trip. Both directions share the field and type name
 * tables, and both leave the final verdict on the bytes to parse_stage_file.
 */
#include "stage_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <optional>
#include <string_view>

#include "world/stage_loader.h"

namespace {

struct HeaderField {
    const char* name;
    size_t offset;
    int size;  // bytes, little-endian
    // A negative minimum also marks the field as signed when stage_bytes_to_text reads it back, so
    // changing the range can change how stored bytes are printed.
    int64_t min;
    int64_t max;
    // A field left out of the text is stored as 0 by build_bytes, which is why the writer may omit
    // it.
    bool optional;  // written only when not 0
};

constexpr int64_t i16_min = -32768;
constexpr int64_t i16_max = 32767;

// In file order. The ranges are those the game accepts.
constexpr HeaderField header_fields[] = {
    {"reserved0", 0, 4, 0, 0xFFFFFFFF, true},
    {"backdrop_width", 4, 2, 1, i16_max, false},
    {"backdrop_height", 6, 2, 1, i16_max, false},
    {"backdrop_tiled", 8, 2, i16_min, i16_max, false},
    {"inertia", 10, 2, i16_min, i16_max, false},
    {"fill_color", 12, 4, 0, 0xFFFFFFFF, false},
    {"width_tiles", 16, 2, screen_width_tiles, max_map_tiles, false},
    {"height_tiles", 18, 2, screen_height_tiles, max_map_tiles, false},
    {"start_x", 20, 2, i16_min, i16_max, false},
    {"start_y", 22, 2, i16_min, i16_max, false},
    {"kills_to_clear", 25, 1, 0, 255, false},
    {"reserved26", 26, 2, 0, 0xFFFF, true},
};
constexpr size_t header_field_count = std::size(header_fields);
// These two are positions in header_fields, not byte offsets. They must be changed whenever an
// entry is added or moved in front of them.
constexpr size_t width_field = 6;
constexpr size_t height_field = 7;
// The one header byte without a table entry, between start_y and kills_to_clear. It is filled from
// the number of object lines, so the text cannot contradict itself.
constexpr size_t object_count_offset = 24;
// The count has to fit in a single byte.
constexpr size_t max_objects = 255;

struct ObjectField {
    const char* name;
    size_t offset;
};
// This is the order in the text, not in the record, where x and y come first. The type must stay
// at index 0, since read_object_line accepts type names for that index only. Each field takes two
// bytes.
constexpr ObjectField object_fields[] = {{"type", 4}, {"x", 0}, {"y", 2}, {"param", 6}, {"life", 8}, {"tick", 10}};
constexpr size_t object_field_count = std::size(object_fields);

struct TypeName {
    int16_t type;
    const char* name;
};
// Used in both directions. A type without a name here is written as its number and can be read
// back that way.
constexpr TypeName type_names[] = {
    {0, "patroller_x"}, {1, "patroller_y"},   {2, "hazard"},      {3, "hazard_x"}, {4, "hazard_y"},   {5, "item"},
    {6, "bullet"},      {7, "turret_right"},  {8, "turret_left"}, {9, "boss"},     {100, "storage"},
};

constexpr char empty_tile = '.';
constexpr char solid_tile = '#';
// Only the writer keeps to this; a trailing line that is read may hold any number of bytes.
constexpr size_t trailing_bytes_per_line = 32;

// Characters that the writer gives to map bytes other than 0 and 1, in order.
std::string legend_pool() {
    std::string pool;
    for (char c = 'A'; c <= 'Z'; ++c) pool += c;
    for (char c = 'a'; c <= 'z'; ++c) pool += c;
    for (char c = '0'; c <= '9'; ++c) pool += c;
    // Adds punctuation after the 62 letters and digits. Leaving out '.' and '#' makes 92
    // characters in all, and a map that needs more of them is written in hex.
    for (char c = '!'; c <= '~'; ++c) {
        const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!alnum && c != empty_tile && c != solid_tile) pool += c;
    }
    return pool;
}

// Counting '\r' as space lets text with Windows line endings read the same, since lines are split
// at '\n' alone.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// Runs of spaces give no empty words. The views point into the caller's text, which must outlive
// them.
std::vector<std::string_view> split_words(std::string_view s) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < s.size()) {
        while (at < s.size() && is_space(s[at])) ++at;
        size_t end = at;
        while (end < s.size() && !is_space(s[end])) ++end;
        if (end > at) words.push_back(s.substr(at, end - at));
        at = end;
    }
    return words;
}

// Decimal or 0x hexadecimal, with an optional minus sign.
std::optional<int64_t> parse_number(std::string_view s) {
    bool negative = false;
    if (!s.empty() && s.front() == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    int base = 10;
    // The prefix is removed by hand because from_chars does not accept it. "-0x10" becomes base 16
    // with the digits "10" and gives -16, while a bare "0x" stays decimal and is refused.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return std::nullopt;
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    // Leftover characters are an error, so "12ab" is refused and not read as 12; a value too large
    // for 64 bits fails as well.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return negative ? -value : value;
}

std::optional<uint8_t> parse_hex_byte(std::string_view s) {
    // Exactly two digits are required, so a hex map row with an odd number of digits fails on its
    // last one.
    if (s.size() != 2) return std::nullopt;
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + 2, value, 16);
    if (ec != std::errc() || end != s.data() + 2) return std::nullopt;
    return static_cast<uint8_t>(value);
}

// Writes into bytes that must exist already and keeps only the low `size` bytes. -2 in two bytes
// becomes FE FF.
void put_le(std::vector<uint8_t>& bytes, size_t offset, int size, int64_t value) {
    for (int k = 0; k < size; ++k) bytes[offset + k] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * k));
}

int64_t get_le(const std::vector<uint8_t>& bytes, size_t offset, int size, bool is_signed) {
    uint64_t value = 0;
    for (int k = 0; k < size; ++k) value |= static_cast<uint64_t>(bytes[offset + k]) << (8 * k);
    // Two-byte fields are the only ones sign-extended: FE FF reads as -2 when signed and as 65534
    // otherwise.
    if (is_signed && size == 2) return static_cast<int16_t>(value);
    return static_cast<int64_t>(value);
}

// Rows are decoded only after all lines are read, so each keeps its line number for error
// messages.
struct MapRow {
    int line;
    std::string text;
};

// Everything read from the text so far.
struct StageText {
    std::string file_name;
    std::string error;
    // An empty optional means the field was not given, which differs from a given 0. header_line
    // is meaningful only where a value is set.
    std::array<std::optional<int64_t>, header_field_count> header{};
    std::array<int, header_field_count> header_line{};
    // The two fixed characters are present from the start; legend_line records only those that the
    // text defines.
    std::map<char, uint8_t> legend{{empty_tile, 0}, {solid_tile, 1}};
    std::map<char, int> legend_line;
    bool map_seen = false;
    bool map_hex = false;
    int map_line = 0;
    // 0 means that no 'end' has been read, which is unambiguous because lines are numbered from 1.
    // With map_seen set, it tells read_line that it is inside the map.
    int map_end_line = 0;
    std::vector<MapRow> rows;
    std::vector<std::array<int64_t, object_field_count>> objects;
    std::vector<uint8_t> trailing;
};

// Always returns false, so a reader can store the message and leave in one statement.
bool fail_at(StageText& st, int line, const std::string& reason) {
    st.error = st.file_name + ":" + std::to_string(line) + ": " + reason;
    return false;
}

std::string range_text(int64_t min, int64_t max) {
    return "between " + std::to_string(min) + " and " + std::to_string(max);
}

std::optional<int64_t> object_type_value(std::string_view word) {
    for (const TypeName& t : type_names) {
        if (word == t.name) return t.type;
    }
    return parse_number(word);
}

// Takes any key that read_line does not know, so misspelt keywords also end here as unknown lines.
bool read_header_line(StageText& st, int line, std::string_view key, std::string_view rest) {
    for (size_t i = 0; i < header_field_count; ++i) {
        const HeaderField& field = header_fields[i];
        if (key != field.name) continue;
        if (st.header[i]) {
            return fail_at(st, line, std::string(key) + " is given twice (first on line " +
                                         std::to_string(st.header_line[i]) + ")");
        }
        rest = trim(rest);
        if (rest.empty() || rest.front() != '=') return fail_at(st, line, "expected '" + std::string(key) + " = value'");
        const std::string_view value_text = trim(rest.substr(1));
        const std::optional<int64_t> value = parse_number(value_text);
        if (!value) return fail_at(st, line, "'" + std::string(value_text) + "' is not a number");
        // The value is checked against the field's range before it is stored, so put_le later cuts
        // off no significant bits.
        if (*value < field.min || *value > field.max) {
            return fail_at(st, line, std::string(key) + " must be " + range_text(field.min, field.max));
        }
        st.header[i] = value;
        st.header_line[i] = line;
        return true;
    }
    if (key == "object_count") return fail_at(st, line, "object_count is implied by the object lines");
    return fail_at(st, line, "unknown line '" + std::string(key) + "'");
}

bool read_legend_line(StageText& st, int line, std::string_view rest) {
    rest = trim(rest);
    if (rest.empty()) return fail_at(st, line, "expected 'legend C = value'");
    // The character is taken before the '=' is looked for, so '=' itself can be defined: "legend =
    // = 5".
    const char c = rest[0];
    std::string_view after = trim(rest.substr(1));
    if (after.empty() || after.front() != '=') return fail_at(st, line, "expected 'legend C = value'");
    if (c == empty_tile || c == solid_tile) return fail_at(st, line, "'.' and '#' cannot be redefined");
    // The casts make bytes above 127 compare as large values whether char is signed or not.
    if (static_cast<unsigned char>(c) < '!' || static_cast<unsigned char>(c) > '~') {
        return fail_at(st, line, "a legend character must be printable");
    }
    // The test uses legend_line, not legend, because only that map remembers where a definition
    // was made.
    if (st.legend_line.count(c) != 0) {
        return fail_at(st, line, std::string("legend '") + c + "' is given twice (first on line " +
                                     std::to_string(st.legend_line[c]) + ")");
    }
    const std::string_view value_text = trim(after.substr(1));
    const std::optional<int64_t> value = parse_number(value_text);
    if (!value || *value < 0 || *value > 255) return fail_at(st, line, "a legend value must be between 0 and 255");
    st.legend[c] = static_cast<uint8_t>(*value);
    st.legend_line[c] = line;
    return true;
}

// Fields may come in any order but each must appear exactly once. Words are split at spaces, so
// none may stand around the '='.
bool read_object_line(StageText& st, int line, std::string_view rest) {
    if (st.objects.size() == max_objects) return fail_at(st, line, "more than 255 objects");
    std::array<std::optional<int64_t>, object_field_count> fields{};
    for (std::string_view word : split_words(rest)) {
        const size_t equals = word.find('=');
        if (equals == std::string_view::npos) {
            return fail_at(st, line, "expected field=value, got '" + std::string(word) + "'");
        }
        const std::string_view key = word.substr(0, equals);
        const std::string_view value_text = word.substr(equals + 1);
        // One past the last index stands for an unknown field.
        size_t index = object_field_count;
        for (size_t i = 0; i < object_field_count; ++i) {
            if (key == object_fields[i].name) index = i;
        }
        if (index == object_field_count) return fail_at(st, line, "unknown object field '" + std::string(key) + "'");
        if (fields[index]) return fail_at(st, line, "object field '" + std::string(key) + "' is given twice");
        const std::optional<int64_t> value = index == 0 ? object_type_value(value_text) : parse_number(value_text);
        if (!value) {
            return fail_at(st, line, "'" + std::string(value_text) + "' is not a number" +
                                         (index == 0 ? " or an object type name" : ""));
        }
        if (*value < i16_min || *value > i16_max) {
            return fail_at(st, line, "object field '" + std::string(key) + "' must be " + range_text(i16_min, i16_max));
        }
        fields[index] = value;
    }
    std::array<int64_t, object_field_count> object{};
    // A second pass finds missing fields and names the first in table order. No default is
    // assumed, so even a 0 has to be written out.
    for (size_t i = 0; i < object_field_count; ++i) {
        if (!fields[i]) return fail_at(st, line, std::string("object has no ") + object_fields[i].name + "=");
        object[i] = *fields[i];
    }
    st.objects.push_back(object);
    return true;
}

bool read_trailing_line(StageText& st, int line, std::string_view rest) {
    rest = trim(rest);
    if (rest.empty() || rest.front() != '=') return fail_at(st, line, "expected 'trailing = xx xx ...'");
    // Bytes are appended, so several trailing lines join in the order they are read.
    for (std::string_view word : split_words(rest.substr(1))) {
        const std::optional<uint8_t> byte = parse_hex_byte(word);
        if (!byte) return fail_at(st, line, std::string(1, '\'').append(word).append("' is not a byte in two hex digits"));
        st.trailing.push_back(*byte);
    }
    return true;
}

bool read_line(StageText& st, int line, std::string_view raw) {
    // Inside the map each line up to 'end' is a row. This comes before comments are cut because
    // '#' is a tile here; a blank line counts as a row too and fails later.
    if (st.map_seen && st.map_end_line == 0) {
        const std::string_view row = trim(raw);
        if (row == "end") {
            st.map_end_line = line;
        } else {
            st.rows.push_back({line, std::string(row)});
        }
        return true;
    }
    const size_t comment = raw.find('#');
    const std::string_view content = trim(comment == std::string_view::npos ? raw : raw.substr(0, comment));
    if (content.empty()) return true;
    // The key also ends at '=', so "inertia=1" reads like "inertia = 1".
    size_t key_end = 0;
    while (key_end < content.size() && !is_space(content[key_end]) && content[key_end] != '=') ++key_end;
    const std::string_view key = content.substr(0, key_end);
    const std::string_view rest = content.substr(key_end);
    if (key == "map") {
        // After 'end' normal lines are read again, so a second 'map' gets this far and is refused.
        if (st.map_seen) return fail_at(st, line, "a second map (the first starts on line " + std::to_string(st.map_line) + ")");
        const std::string_view mode = trim(rest);
        if (!mode.empty() && mode != "hex") return fail_at(st, line, "expected 'map' or 'map hex'");
        st.map_seen = true;
        st.map_hex = mode == "hex";
        st.map_line = line;
        return true;
    }
    if (key == "end") return fail_at(st, line, "'end' without a map");
    if (key == "legend") return read_legend_line(st, line, rest);
    if (key == "object") return read_object_line(st, line, rest);
    if (key == "trailing") return read_trailing_line(st, line, rest);
    return read_header_line(st, line, key, rest);
}

bool decode_row(StageText& st, const MapRow& row, int64_t width, std::vector<uint8_t>& tiles) {
    // `tiles` already holds the header, the objects and earlier rows, so this row's count is
    // measured from here.
    const size_t start = tiles.size();
    if (st.map_hex) {
        // Spaces are dropped first, so "0a 01" and "0a01" mean the same two tiles.
        std::string digits;
        for (char c : row.text) {
            if (!is_space(c)) digits += c;
        }
        for (size_t at = 0; at < digits.size(); at += 2) {
            const std::optional<uint8_t> byte = parse_hex_byte(std::string_view(digits).substr(at, 2));
            if (!byte) return fail_at(st, row.line, "a hex map row holds two hex digits per tile");
            tiles.push_back(*byte);
        }
    } else {
        for (char c : row.text) {
            // Looked up only now, so a legend line may stand after the map that uses it.
            const auto found = st.legend.find(c);
            if (found == st.legend.end()) {
                return fail_at(st, row.line, std::string("unknown tile character '") + c + "' (give it a legend line)");
            }
            tiles.push_back(found->second);
        }
    }
    const size_t count = tiles.size() - start;
    if (static_cast<int64_t>(count) != width) {
        return fail_at(st, row.line, "row has " + std::to_string(count) + " tiles, width_tiles is " + std::to_string(width));
    }
    return true;
}

// Lays out header, objects, map and trailing bytes in that order. Errors about something absent
// name the last line, since there is no better place to point to.
bool build_bytes(StageText& st, int last_line, std::vector<uint8_t>& out) {
    if (!st.map_seen) return fail_at(st, last_line, "no map");
    if (st.map_end_line == 0) return fail_at(st, last_line, "the map starting on line " + std::to_string(st.map_line) + " has no 'end' line");
    for (size_t i = 0; i < header_field_count; ++i) {
        // Passing this loop guarantees that width_tiles and height_tiles are set, which the
        // dereferences below depend on.
        if (!st.header[i] && !header_fields[i].optional) {
            return fail_at(st, last_line, std::string("missing ") + header_fields[i].name);
        }
    }
    std::vector<uint8_t> bytes(stage_header_size, 0);
    for (size_t i = 0; i < header_field_count; ++i) {
        put_le(bytes, header_fields[i].offset, header_fields[i].size, st.header[i].value_or(0));
    }
    // read_object_line stops at 255 objects, so the cast loses nothing.
    bytes[object_count_offset] = static_cast<uint8_t>(st.objects.size());
    for (const auto& object : st.objects) {
        std::vector<uint8_t> record(object_record_size, 0);
        for (size_t i = 0; i < object_field_count; ++i) put_le(record, object_fields[i].offset, 2, object[i]);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    const int64_t width = *st.header[width_field];
    const int64_t height = *st.header[height_field];
    if (static_cast<int64_t>(st.rows.size()) != height) {
        return fail_at(st, st.map_end_line, "map has " + std::to_string(st.rows.size()) + " rows, height_tiles is " +
                                                std::to_string(height));
    }
    for (const MapRow& row : st.rows) {
        if (!decode_row(st, row, width, bytes)) return false;
    }
    bytes.insert(bytes.end(), st.trailing.begin(), st.trailing.end());

    // The finished bytes go through the stage parser and the parsed result is dropped. `out` is
    // assigned only afterwards, so a failure leaves the caller's bytes as they were.
    StageFile check;
    std::string reason;
    if (!parse_stage_file(bytes.data(), bytes.size(), check, &reason)) return fail_at(st, last_line, reason);
    out = std::move(bytes);
    return true;
}

std::string hex_digits(uint64_t value, int digits) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string text(static_cast<size_t>(digits), '0');
    // Fills from the right, four bits at a time, and keeps leading zeros: 31 with four digits
    // gives "001f".
    for (int i = digits - 1; i >= 0; --i, value >>= 4) text[static_cast<size_t>(i)] = hex[value & 15];
    return text;
}

std::string hex_byte(uint8_t value) { return hex_digits(value, 2); }

std::string hex_number(int64_t value, int digits) { return "0x" + hex_digits(static_cast<uint64_t>(value), digits); }

std::string type_text(int16_t type) {
    for (const TypeName& t : type_names) {
        if (t.type == type) return t.name;
    }
    return std::to_string(type);
}

}  // namespace

bool stage_text_to_bytes(const std::string& text, const std::string& file_name, std::vector<uint8_t>& out,
                         std::string& error) {
    StageText st;
    st.file_name = file_name;
    int line = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // The last line need not end in a newline, and a newline at the very end does not add an
        // empty line.
        if (end == std::string::npos) end = text.size();
        ++line;
        if (!read_line(st, line, std::string_view(text).substr(at, end - at))) {
            error = st.error;
            return false;
        }
        at = end + 1;
    }
    if (!build_bytes(st, std::max(line, 1), out)) {
        error = st.error;
        return false;
    }
    return true;
}

bool stage_bytes_to_text(const std::vector<uint8_t>& bytes, const std::string& file_name, std::string& text,
                         std::string& error) {
    StageFile stage;
    std::string reason;
    // Everything after this may index the header, tiles and objects without checks of its own
    // because the parser has accepted the bytes.
    if (!parse_stage_file(bytes.data(), bytes.size(), stage, &reason)) {
        error = file_name + ": " + reason;
        return false;
    }
    text = "# Wendrix2 stage\n";
    for (const HeaderField& field : header_fields) {
        // Read from the raw bytes through the same table that the text reader uses, so the
        // reserved fields are covered as well.
        const int64_t value = get_le(bytes, field.offset, field.size, field.min < 0);
        if (field.optional && value == 0) continue;
        text += std::string(field.name) + " = " +
                (field.optional ? hex_number(value, field.size * 2) : std::to_string(value)) + "\n";
    }

    std::array<bool, 256> used{};
    // Only values that occur in the map need a character.
    for (uint8_t tile : stage.tiles) used[tile] = true;
    const std::string pool = legend_pool();
    std::array<char, 256> character{};
    character[0] = empty_tile;
    character[1] = solid_tile;
    size_t next = 0;
    bool hex = false;
    // Characters go out in order of tile value: if 5 and 9 are the only values above 1 in use, 5
    // becomes 'A' and 9 becomes 'B'.
    for (int value = 2; value < 256; ++value) {
        if (!used[value]) continue;
        // The pool is used up and another value still needs a character, so the whole map changes
        // to hex and the characters given so far are ignored.
        if (next == pool.size()) {
            hex = true;
            break;
        }
        character[value] = pool[next++];
    }
    // A hex map needs no legend, and neither does one made of 0 and 1 alone.
    if (!hex && next > 0) {
        text += "\n";
        for (int value = 2; value < 256; ++value) {
            if (used[value]) text += std::string("legend ") + character[value] + " = " + std::to_string(value) + "\n";
        }
    }

    const size_t width = static_cast<size_t>(stage.header.width_tiles);
    text += hex ? "\nmap hex\n" : "\nmap\n";
    for (size_t row = 0; row < static_cast<size_t>(stage.header.height_tiles); ++row) {
        for (size_t column = 0; column < width; ++column) {
            const uint8_t tile = stage.tiles[row * width + column];
            if (hex) {
                if (column > 0) text += ' ';
                text += hex_byte(tile);
            } else {
                text += character[tile];
            }
        }
        text += "\n";
    }
    text += "end\n";

    if (!stage.objects.empty()) text += "\n";
    for (const ObjectRecord& record : stage.objects) {
        text += "object type=" + type_text(record.type) + " x=" + std::to_string(record.x) +
                " y=" + std::to_string(record.y) + " param=" + std::to_string(record.param) +
                " life=" + std::to_string(record.life) + " tick=" + std::to_string(record.tick) + "\n";
    }

    // Where the parsed parts end. Bytes beyond this are written as trailing lines so that they are
    // not lost.
    const size_t map_end = stage_header_size + object_record_size * stage.objects.size() + stage.tiles.size();
    if (map_end < bytes.size()) text += "\n";
    for (size_t at = map_end; at < bytes.size(); at += trailing_bytes_per_line) {
        text += "trailing =";
        // The smaller bound makes the last line shorter: 40 bytes give a line of 32 and one of 8.
        for (size_t k = at; k < std::min(bytes.size(), at + trailing_bytes_per_line); ++k) text.append(" ").append(hex_byte(bytes[k]));
        text += "\n";
    }
    return true;
}
