#include "win32/profile.h"

#include "core/errors.h"
#include "core/paths.h"
#include "win32/handles.h"
#include "win32/unicode.h"
#include "win32/virtual_store.h"

#include <windows.h>

#include <array>
#include <initializer_list>
#include <vector>

namespace tarvello::win32 {

namespace {

// A file given without a folder lives in the Windows folder, as the profile
// functions take it; the full path lets the user's copy be found.
std::string FullProfilePath(const std::string &file) {
  if (!FolderPart(file).empty()) {
    return file;
  }
  std::array<wchar_t, MAX_PATH + 1> folder{};
  const UINT length = GetWindowsDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
  if (length == 0 || length >= folder.size()) {
    return file;
  }
  return IncludeBackslash(Narrow(folder.data())) + file;
}

std::optional<std::string> ReadWholeFile(const std::wstring &path) {
  const UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    return std::nullopt;
  }
  std::string bytes;
  std::array<char, 4096> chunk{};
  DWORD read = 0;
  while (ReadFile(file.Get(), chunk.data(), static_cast<DWORD>(chunk.size()), &read, nullptr) && read > 0) {
    bytes.append(chunk.data(), read);
  }
  return bytes;
}

std::wstring Decode(const std::string &bytes, UINT codePage) {
  if (bytes.empty()) {
    return {};
  }
  const int size = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), size);
  return text;
}

// How far `texts` reach beyond ASCII, as the ANSI code page sees them.
TextReach ReachOf(std::initializer_list<const std::string *> texts) {
  TextReach reach = TextReach::Ascii;
  for (const std::string *text : texts) {
    if (IsAsciiText(*text)) {
      continue;
    }
    reach = TextReach::AnsiCodePage;
    if (GetACP() == CP_UTF8) {
      continue; // every letter has its bytes
    }
    const std::wstring wide = Widen(*text);
    BOOL replaced = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(),
                                         static_cast<int>(wide.size()), nullptr, 0, nullptr, &replaced);
    if (size <= 0 || replaced) {
      return TextReach::BeyondAnsiCodePage;
    }
  }
  return reach;
}

// Letters outside the ANSI code page come back from an ANSI profile file as
// "?": before such text is written, the file becomes UTF-16LE with its mark,
// which the profile functions keep and which their ANSI versions read too.
// Nothing changes when the file can hold the text as it is. False, with the
// system's error, when the file cannot be rewritten.
bool PrepareProfileFor(const std::string &path, TextReach reach) {
  if (reach == TextReach::Ascii) {
    return true;
  }
  const std::wstring widePath = Widen(path);
  const std::string bytes = ReadWholeFile(widePath).value_or("");
  const ProfileEncoding encoding = ProfileEncodingOf(bytes);
  if (!MustBecomeUnicode(encoding, reach)) {
    return true;
  }
  const std::wstring text = encoding == ProfileEncoding::Utf8
                                ? Decode(bytes.substr(kUtf8Mark.size()), CP_UTF8)
                                : Decode(bytes, CP_ACP);
  const UniqueFile file(CreateFileW(widePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    return false;
  }
  std::string content(kUtf16LeMark);
  content.append(reinterpret_cast<const char *>(text.data()), text.size() * sizeof(wchar_t));
  DWORD written = 0;
  return WriteFile(file.Get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
         written == content.size();
}

} // namespace

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): file, section, key: the profile functions' order
std::string Win32ProfileStore::ReadString(const std::string &file, const std::string &section,
                                          const std::string &key, const std::string &defaultValue) {
  const std::wstring wideFile = Widen(LocateFile(FullProfilePath(file)));
  const std::wstring wideSection = Widen(section);
  const std::wstring wideKey = Widen(key);
  const std::wstring wideDefault = Widen(defaultValue);
  // The call reports a cut value as size - 1 characters: grow until it fits.
  std::vector<wchar_t> buffer(256);
  for (;;) {
    const DWORD length =
        GetPrivateProfileStringW(wideSection.c_str(), wideKey.c_str(), wideDefault.c_str(), buffer.data(),
                                 static_cast<DWORD>(buffer.size()), wideFile.c_str());
    if (length + 1 < buffer.size()) {
      return Narrow(std::wstring_view(buffer.data(), length));
    }
    buffer.resize(buffer.size() * 2);
  }
}

void Win32ProfileStore::WriteString(const std::string &file, const std::string &section,
                                    const std::string &key, const std::string &value) {
  const TextReach reach = ReachOf({&section, &key, &value});
  const WriteResult result = ProgramFileStore().Write(FullProfilePath(file), [&](const std::string &target) {
    if (!PrepareProfileFor(target, reach)) {
      return FailedWrite(target);
    }
    if (!WritePrivateProfileStringW(Widen(section).c_str(), Widen(key).c_str(), Widen(value).c_str(),
                                    Widen(target).c_str())) {
      return FailedWrite(target);
    }
    return WriteResult::Written;
  });
  if (result != WriteResult::Written) {
    throw EIniFileException(UnableToWriteMessage(file));
  }
}

namespace {

// Removes a key (or, with none, a section) from exactly this file.
void Remove(const std::string &file, const std::string &section, const std::string *key) {
  const std::string path = FullProfilePath(file);
  if (!WritePrivateProfileStringW(Widen(section).c_str(), key != nullptr ? Widen(*key).c_str() : nullptr,
                                  nullptr, Widen(path).c_str())) {
    throw EIniFileException(UnableToWriteMessage(file));
  }
}

} // namespace

void Win32ProfileStore::RemoveKey(const std::string &file, const std::string &section,
                                  const std::string &key) {
  Remove(file, section, &key);
}

void Win32ProfileStore::RemoveSection(const std::string &file, const std::string &section) {
  Remove(file, section, nullptr);
}

Win32ProfileStore &SystemProfile() {
  static Win32ProfileStore store;
  return store;
}

} // namespace tarvello::win32
