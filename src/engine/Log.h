#pragma once
// The game's log: one line per message on stderr, never on stdout (stdout carries the
// headless runner's JSON). Tests can capture lines with Log::ScopedCapture.

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };  // Off: a minimum that drops every line

class Log final {
 public:
  static void Write(LogLevel level, std::string_view message);  // one line, thread-safe

  template <class... A>
  static void Debug(fmt::format_string<A...> f, A&&... a) {
    Emit(LogLevel::Debug, f, std::forward<A>(a)...);
  }
  template <class... A>
  static void Info(fmt::format_string<A...> f, A&&... a) {
    Emit(LogLevel::Info, f, std::forward<A>(a)...);
  }
  template <class... A>
  static void Warning(fmt::format_string<A...> f, A&&... a) {
    Emit(LogLevel::Warning, f, std::forward<A>(a)...);
  }
  template <class... A>
  static void Error(fmt::format_string<A...> f, A&&... a) {
    Emit(LogLevel::Error, f, std::forward<A>(a)...);
  }

  static void SetMinLevel(LogLevel level);  // lines below it are dropped (default Info)
  static LogLevel MinLevel();

  // Collects every line written while it lives (and still prints them). Not nestable.
  class ScopedCapture final {
   public:
    ScopedCapture();
    ~ScopedCapture();
    ScopedCapture(const ScopedCapture&) = delete;
    ScopedCapture& operator=(const ScopedCapture&) = delete;
    std::vector<std::string> Lines() const;
    bool Contains(std::string_view text) const;  // some line contains text
  };

 private:
  template <class... A>
  static void Emit(LogLevel level, fmt::format_string<A...> f, A&&... a) {
    if (level < MinLevel()) return;
    Write(level, fmt::format(f, std::forward<A>(a)...));
  }
};

}  // namespace bw
