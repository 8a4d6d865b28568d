/*
 * Converts text between UTF-8 and the UTF-16 of Win32, calling the system twice each way: once to
 * measure, once to fill a string of that size.
 */
#include "platform/windows/wide_text.h"

#include <windows.h>

std::wstring wide(std::string_view utf8_text) {
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8_text.data(), static_cast<int>(utf8_text.size()), nullptr, 0);
    // The size is passed explicitly, so the length counts no terminating zero: the two bytes C3 A9
    // give 1.
    std::wstring converted(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8_text.data(), static_cast<int>(utf8_text.size()), converted.data(), length);
    return converted;
}

std::string utf8(std::wstring_view wide_text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide_text.data(), static_cast<int>(wide_text.size()), nullptr,
                                           0, nullptr, nullptr);
    std::string converted(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide_text.data(), static_cast<int>(wide_text.size()), converted.data(), length,
                        nullptr, nullptr);
    return converted;
}
