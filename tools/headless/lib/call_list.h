// Which calls to dump or snapshot: "all", or a comma list of calls and ranges
// ("0,10,100-200"), or "every:N" for every Nth call from 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CallList {
    bool all = false;
    uint64_t every = 0;
    std::vector<std::pair<uint64_t, uint64_t>> ranges;  // inclusive
};

bool parse_call_list(const std::string& text, CallList& list, std::string& error);
bool contains(const CallList& list, uint64_t call);
