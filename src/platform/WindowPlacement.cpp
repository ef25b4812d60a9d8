/*
 * Reads and writes the window's placement as a flat JSON object. Load insists on a usable size but
 * treats position and the full-screen flag as optional, so a bad size discards everything while a
 * bad position costs only itself. Save writes the keys that Load reads.
 */
#include "platform/WindowPlacement.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/JsonText.h"
#include "engine/Log.h"

namespace bw {

namespace {
constexpr int MaxCoordinate = 1 << 20;  // desktops are big, but not this big
}

std::optional<WindowPlacement> WindowPlacement::Load(const std::filesystem::path& saveDir) {
  const auto file = saveDir / FileName;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;  // a first run
  std::ostringstream text;
  text << in.rdbuf();
  const auto j = nlohmann::json::parse(text.str(), nullptr, false);
  auto integer = [&j](const char* key, int& out) {
    auto it = j.find(key);
    if (it == j.end()) return false;
    const std::optional<std::int32_t> v = JsonInt(*it, -MaxCoordinate, MaxCoordinate);  // never wrapped
    if (v) out = *v;
    return v.has_value();
  };
  WindowPlacement p;
  // With exceptions off, text that doesn't parse gives a discarded value, which fails is_object
  // like any other non-object.
  if (!j.is_object() || !integer("width", p.Width) || !integer("height", p.Height) || p.Width < MinSide ||
      p.Height < MinSide || p.Width > MaxSide || p.Height > MaxSide) {
    Log::Warning("Window settings {} are damaged; the window opens at its default size", file.string());
    return std::nullopt;
  }
  // A good x with a bad y still sets X, but HasPosition stays false and Save then omits both.
  p.HasPosition = integer("x", p.X) && integer("y", p.Y);
  if (auto it = j.find("fullscreen"); it != j.end() && it->is_boolean()) p.Fullscreen = it->get<bool>();
  return p;
}

bool WindowPlacement::Save(const std::filesystem::path& saveDir) const {
  nlohmann::json j{{"width", Width}, {"height", Height}, {"fullscreen", Fullscreen}};
  if (HasPosition) {
    j["x"] = X;
    j["y"] = Y;
  }
  const auto file = saveDir / FileName;
  const auto temp = saveDir / (std::string(FileName) + ".new");
  {
    // The inner scope closes the stream before the rename, which some systems refuse for an open
    // file.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << j.dump() << '\n';
    if (!out.flush()) {
      Log::Warning("Window settings could not be written to {}", temp.string());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    Log::Warning("Window settings could not be saved as {}: {}", file.string(), ec.message());
    // This overwrites ec, so the rename's message must be logged first.
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace bw
