#pragma once
// The remote-configuration service: one JSON document, an object of key -> value, fetched
// from an address (https://, or http:// on this machine), kept in the save folder with the
// moment it was fetched, and read by key once activated.
//
// Fetch(expiry, done):
//  - a kept copy fetched from the same address less than `expiry` ago is used as it is and no
//    request is made (done(true));
//  - with no address there is no request: done(false) at once;
//  - otherwise one GET (the client's time-outs, redirect rules and a 1 MiB cap). A 2xx answer
//    whose body is a JSON object replaces the kept copy (written atomically, off the frame
//    thread) and done(true); anything else is one log line and done(false).
// done runs on the frame thread. Activate() then makes the fetched document the active one;
// after a failed fetch that is the kept copy, however old, or nothing.
//
// Kept copy: <save folder>/remote-config.json =
//   {"fetchedAt":"2026-12-23T09:30:00+00:00","url":"https://...","values":{...}}
// A kept copy that cannot be read is logged and treated as missing.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Clock.h"

namespace bw {

class IHttpClient;

enum class RemoteConfigSource { Starting, Kept, Remote };
const char* RemoteConfigSourceName(RemoteConfigSource source);  // "starting", "kept", "remote"

class RemoteConfigService final {
 public:
  static constexpr const char* KeptFileName = "remote-config.json";
  static constexpr std::size_t MaxDocumentBytes = std::size_t{1} << 20;

  // http, clock: not owned, must outlive the service. url may be empty (no fetching).
  RemoteConfigService(IHttpClient& http, IDeviceClock& clock, std::filesystem::path saveFolder, std::string url);
  ~RemoteConfigService();
  RemoteConfigService(const RemoteConfigService&) = delete;
  RemoteConfigService& operator=(const RemoteConfigService&) = delete;

  // Developer mode: the game asks for a short expiry; logs every fetch in detail.
  void SetDeveloperMode(bool on) { _developerMode = on; }
  bool DeveloperMode() const { return _developerMode; }
  const std::string& Url() const { return _url; }

  // A fetched document's values: a JSON object (engine/JsonText.h: never nested deeper than
  // 64 levels, so nothing that writes or walks it runs out of stack); nullopt and *why otherwise.
  static std::optional<nlohmann::json> ParseDocument(std::string_view body, std::string* why);

  void Fetch(std::chrono::minutes expiry, std::function<void(bool success)> done);
  bool Fetching() const { return _fetching; }
  void Activate();

  // Reads of the active document. A key it does not hold: the empty text, or `def`.
  std::string GetString(std::string_view key) const;                    // a text as it is; other JSON as its text
  std::int64_t GetInt64(std::string_view key, std::int64_t def) const;  // integers (64 bits), booleans 0/1
  bool GetBool(std::string_view key, bool def) const;                   // booleans, numbers (non-zero)
  double GetDouble(std::string_view key, double def) const;             // numbers, booleans 0/1
  bool Has(std::string_view key) const;

  RemoteConfigSource Source() const { return _activeSource; }
  // When the active document was fetched; empty for the starting values.
  std::optional<IDeviceClock::TimePoint> FetchedAt() const { return _activeFetchedAt; }
  const nlohmann::json& ActiveValues() const { return _active; }

 private:
  struct Document {
    nlohmann::json Values = nlohmann::json::object();
    IDeviceClock::TimePoint FetchedAt{};
    std::string Url;
  };
  std::optional<Document> ReadKept() const;
  const nlohmann::json* Find(std::string_view key) const;

  IHttpClient& _http;
  IDeviceClock& _clock;
  std::filesystem::path _keptFile;
  std::string _url;
  bool _developerMode = false;
  bool _fetching = false;
  std::uint64_t _call = 0;

  std::optional<Document> _fetched;  // what Activate() makes active
  RemoteConfigSource _fetchedSource = RemoteConfigSource::Starting;
  nlohmann::json _active = nlohmann::json::object();
  RemoteConfigSource _activeSource = RemoteConfigSource::Starting;
  std::optional<IDeviceClock::TimePoint> _activeFetchedAt;
};

}  // namespace bw
