/*
 * Reads a choice of call numbers from text and tests single calls against it. The text is "all",
 * "every:N" or a comma-separated list of numbers and ranges, and each form fills its own field of
 * the list, which contains then consults.
 */
#include "call_list.h"

#include <charconv>
#include <sstream>

namespace {

// The whole text must be digits: from_chars skips no spaces and takes no sign here, and a number
// too large for 64 bits fails.
bool parse_call(const std::string& text, uint64_t& value) {
    const char* end = text.data() + text.size();
    auto [stop, failure] = std::from_chars(text.data(), end, value);
    return !text.empty() && failure == std::errc() && stop == end;
}

}  // namespace

bool parse_call_list(const std::string& text, CallList& list, std::string& error) {
    list = CallList{};
    if (text == "all") {
        list.all = true;
        return true;
    }
    if (text.rfind("every:", 0) == 0) {
        // Zero is refused because contains reads it as "not used" and otherwise divides by it.
        if (!parse_call(text.substr(6), list.every) || list.every == 0) {
            error = "every: needs a positive number, not " + text;
            return false;
        }
        return true;
    }
    std::istringstream entries(text);
    std::string entry;
    while (std::getline(entries, entry, ',')) {
        // "3-5" covers 3 to 5, and "7" becomes 7 to 7. In "3-5-7" the second half is "5-7", which
        // is no number, so the entry fails.
        const size_t dash = entry.find('-');
        uint64_t first = 0;
        uint64_t last = 0;
        const bool ok = dash == std::string::npos
                            ? parse_call(entry, first) && (last = first, true)
                            : parse_call(entry.substr(0, dash), first) && parse_call(entry.substr(dash + 1), last);
        if (!ok || last < first) {
            error = "bad call list entry \"" + entry + "\"";
            return false;
        }
        list.ranges.emplace_back(first, last);
    }
    if (list.ranges.empty()) {
        error = "empty call list";
        return false;
    }
    return true;
}

// Both ends of a range count, and every:5 matches 0, 5, 10 and so on.
bool contains(const CallList& list, uint64_t call) {
    if (list.all) return true;
    if (list.every != 0) return call % list.every == 0;
    for (const auto& [first, last] : list.ranges) {
        if (call >= first && call <= last) return true;
    }
    return false;
}
