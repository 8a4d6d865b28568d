// Win32 takes its texts as UTF-16, the programs keep theirs in UTF-8.
#pragma once

#include <string>
#include <string_view>

std::wstring wide(std::string_view utf8);
std::string utf8(std::wstring_view wide_text);
