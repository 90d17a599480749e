#pragma once
// Error types of the program. Every error carries the name of its kind, which
// the final start-up report shows next to the message.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarvello {

class Error : public std::runtime_error {
public:
  explicit Error(const std::string &message) : std::runtime_error(message) {}
  [[nodiscard]] virtual std::string_view Kind() const noexcept { return "Exception"; }
};

// The name of an error's kind as a template argument: each kind stays a class
// of its own for callers to catch, and says nothing but its name.
template <std::size_t N> struct KindName {
  // Implicit, so that a string literal can stand as the argument.
  constexpr KindName(const char (&name)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
      text[i] = name[i];
    }
  }
  char text[N]{};
};

template <KindName Name> class NamedError : public Error {
public:
  using Error::Error;
  [[nodiscard]] std::string_view Kind() const noexcept override { return Name.text; }
};

// Raised by the wave audio device.
class EMCIDeviceError : public NamedError<"EMCIDeviceError"> {
public:
  using NamedError::NamedError;
};

// Raised by the settings store (registry).
class ERegistryException : public NamedError<"ERegistryException"> {
public:
  using NamedError::NamedError;
};

// Raised by the profile-string (ini file) writer.
class EIniFileException : public NamedError<"EIniFileException"> {
public:
  using NamedError::NamedError;
};

// Raised when a counter of the activity display passes the 32-bit range.
class EIntOverflow : public NamedError<"EIntOverflow"> {
public:
  using NamedError::NamedError;
};

// The kind name of any exception: ours name themselves, the rest are "Exception".
std::string_view KindOf(const std::exception &error) noexcept;

// The text of the standard error report: the message, with a full stop added
// when its last character sorts after "." (a letter or a digit, for instance).
std::string WithFullStop(std::string_view message);

// The text of the final report for an error that ends the program at start-up.
std::string ApplicationErrorText(const std::exception &error);

} // namespace tarvello
