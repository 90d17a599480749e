#pragma once
// Texts are UTF-8 inside the program and UTF-16 at the Windows boundary.

#include <string>
#include <string_view>

namespace tarvello::win32 {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

} // namespace tarvello::win32
