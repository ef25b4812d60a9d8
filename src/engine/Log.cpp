/*
 * Prints each message to stderr and, while a capture exists, appends a copy to its vector. One
 * mutex covers both, so their lines keep the same order. The minimum level is atomic and read
 * without that lock.
 */
#include "engine/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace bw {
namespace {
std::atomic<int> g_minLevel{static_cast<int>(LogLevel::Info)};
std::mutex g_mutex;
std::vector<std::string>* g_capture = nullptr;

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
    case LogLevel::Off:
      break;
  }
  return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  std::lock_guard lock(g_mutex);
  // The precision bounds the print, as a string_view need not end in a null character.
  std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
  if (g_capture) g_capture->emplace_back(message);
}

void Log::SetMinLevel(LogLevel level) { g_minLevel = static_cast<int>(level); }
LogLevel Log::MinLevel() { return static_cast<LogLevel>(g_minLevel.load()); }

Log::ScopedCapture::ScopedCapture() {
  std::lock_guard lock(g_mutex);
  g_capture = new std::vector<std::string>();
}

Log::ScopedCapture::~ScopedCapture() {
  std::lock_guard lock(g_mutex);
  delete g_capture;
  g_capture = nullptr;
}

std::vector<std::string> Log::ScopedCapture::Lines() const {
  std::lock_guard lock(g_mutex);
  return g_capture ? *g_capture : std::vector<std::string>{};
}

bool Log::ScopedCapture::Contains(std::string_view text) const {
  // Lines() locks and returns a copy; holding the mutex here as well would deadlock.
  for (const auto& line : Lines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace bw
