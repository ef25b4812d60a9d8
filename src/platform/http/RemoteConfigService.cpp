/*
 * Holds two documents: the fetched one, which Fetch fills from the kept file or the network, and
 * the active one, which the getters read. Activate copies the first to the second, so a finished
 * request alone does not change what the game reads. A new answer is parsed and written to disk on
 * the client's thread; the shared pointer `parsed` carries it to the completion, which updates the
 * members on the frame thread. Call Fetch, wait for `done`, then Activate; before the first
 * Activate the getters give their defaults.
 */
#include "platform/http/RemoteConfigService.h"

#include <memory>

#include "engine/JsonText.h"
#include "engine/Log.h"
#include "platform/AtomicFile.h"
#include "platform/DateTimeText.h"
#include "platform/http/IHttpClient.h"

namespace bw {

const char* RemoteConfigSourceName(RemoteConfigSource source) {
  switch (source) {
    case RemoteConfigSource::Kept:
      return "kept";
    case RemoteConfigSource::Remote:
      return "remote";
    case RemoteConfigSource::Starting:
      break;
  }
  return "starting";
}

RemoteConfigService::RemoteConfigService(IHttpClient& http, IDeviceClock& clock, std::filesystem::path saveFolder,
                                         std::string url)
    : _http(http), _clock(clock), _keptFile(std::move(saveFolder) / KeptFileName), _url(std::move(url)) {}

// The completion captures `this`, so a call still under way is cancelled before the members go.
// OnWorker holds copies and a shared pointer instead, so it does not depend on the service being
// alive.
RemoteConfigService::~RemoteConfigService() {
  if (_fetching) _http.Cancel(_call);
}

std::optional<RemoteConfigService::Document> RemoteConfigService::ReadKept() const {
  std::string error;
  auto text = AtomicFile::Read(_keptFile, &error);
  if (!text) {
    if (error != "missing") Log::Warning("Remote config: the kept copy: {}", error);
    return std::nullopt;
  }
  // Text that does not parse becomes a null value, which fails is_object below; `at` is then
  // empty, and the damage test stops there before it looks up `values`.
  nlohmann::json json = ParseJson(*text, nullptr).value_or(nlohmann::json());
  const auto at = json.is_object() && json.contains("fetchedAt") && json["fetchedAt"].is_string()
                      ? DateTimeText::Parse(json["fetchedAt"].get<std::string>())
                      : std::nullopt;
  if (!at || !json.contains("values") || !json["values"].is_object()) {
    Log::Warning("Remote config: the kept copy {} is damaged; it is not used", _keptFile.string());
    return std::nullopt;
  }
  Document doc;
  doc.Values = std::move(json["values"]);
  doc.FetchedAt = *at;
  // A missing url is not damage: Url stays empty, so the copy never counts as fresh, yet it can
  // still be activated after a failed fetch.
  if (json.contains("url") && json["url"].is_string()) doc.Url = json["url"].get<std::string>();
  return doc;
}

std::optional<nlohmann::json> RemoteConfigService::ParseDocument(std::string_view body, std::string* why) {
  std::string error;
  std::optional<nlohmann::json> json = ParseJson(body, &error);
  if (json && !json->is_object()) {
    json.reset();
    error = "the answer is not a JSON object";
  } else if (!json) {
    error = "the answer is not JSON (" + error + ")";
  }
  if (!json && why) *why = error;
  return json;
}

void RemoteConfigService::Fetch(std::chrono::minutes expiry, std::function<void(bool)> done) {
  // The running fetch goes on undisturbed; this call's `done` is dropped, not queued.
  if (_fetching) {
    Log::Warning("Remote config: a fetch is already running");
    return;
  }
  std::optional<Document> kept = ReadKept();
  const auto now = _clock.Now();
  // With an expiry of 60 minutes, a copy from 10:00 is fresh at 10:59 and no longer at 11:00. A
  // copy dated after `now`, as when the device clock was set back, is not fresh: its negative age
  // would otherwise pass the expiry test.
  if (kept && kept->Url == _url && !_url.empty() && kept->FetchedAt <= now && now - kept->FetchedAt < expiry) {
    Log::Info("Remote config: the kept copy of {} is fresh; no request", DateTimeText::Format(kept->FetchedAt));
    _fetched = std::move(kept);
    _fetchedSource = RemoteConfigSource::Kept;
    if (done) done(true);
    return;
  }
  // Whatever happens next, a failed fetch leaves the kept copy to activate.
  _fetched = std::move(kept);
  _fetchedSource = _fetched ? RemoteConfigSource::Kept : RemoteConfigSource::Starting;
  if (_url.empty()) {
    Log::Info("Remote config: no address set; the game goes on with {}",
              _fetched ? "the kept copy" : "its shipped values");
    if (done) done(false);
    return;
  }

  HttpRequest request;
  request.Url = _url;
  request.MaxBodyBytes = MaxDocumentBytes;
  // Checked and kept on the client's thread, so the frame never waits for the disk.
  auto parsed = std::make_shared<nlohmann::json>();
  const std::string keptFile = _keptFile.string();
  const std::string fetchedAt = DateTimeText::Format(now);
  const std::string url = _url;
  request.OnWorker = [parsed, keptFile, fetchedAt, url](HttpResponse& r) {
    if (!r.Ok()) return;
    std::string why;
    std::optional<nlohmann::json> document = ParseDocument(r.Body, &why);
    if (!document) {
      // Setting an error makes Ok() false, so the completion takes its failure path although the
      // HTTP status was 2xx. The kept file has not been touched at this point.
      r.Error = HttpError::Transfer;
      r.Message = why;
      return;
    }
    nlohmann::json& json = *document;
    const nlohmann::json keptCopy = {{"fetchedAt", fetchedAt}, {"url", url}, {"values", json}};
    if (auto error = AtomicFile::Write(keptFile, keptCopy.dump()))
      Log::Warning("Remote config: the new values are used but cannot be kept: {}", *error);
    *parsed = std::move(json);
  };
  _fetching = true;
  if (_developerMode) Log::Info("Remote config: fetching {}", _url);
  _call = _http.Send(std::move(request), [this, parsed, now, done = std::move(done)](HttpResponse& r) {
    _fetching = false;
    if (!r.Ok()) {
      Log::Warning("Remote config: the fetch failed ({}); the game goes on with {}", r.Describe(),
                   _fetched ? "the kept copy" : "its shipped values");
      if (done) done(false);
      return;
    }
    // `now` is the clock reading from the start of Fetch, the one also written to the file, so the
    // age counts from the request and not from the answer.
    _fetched = Document{std::move(*parsed), now, _url};
    _fetchedSource = RemoteConfigSource::Remote;
    Log::Info("Remote config: fetched {} keys", _fetched->Values.size());
    if (done) done(true);
  });
}

void RemoteConfigService::Activate() {
  // With nothing fetched, the active object is emptied even if an earlier document was active, and
  // the getters return their defaults.
  if (!_fetched) {
    _active = nlohmann::json::object();
    _activeSource = RemoteConfigSource::Starting;
    _activeFetchedAt.reset();
    return;
  }
  // Copied, not moved, so `_fetched` stays whole and Activate can be called again.
  _active = _fetched->Values;
  _activeSource = _fetchedSource;
  _activeFetchedAt = _fetched->FetchedAt;
}

// The pointer leads into `_active` and is good only until the next Activate.
const nlohmann::json* RemoteConfigService::Find(std::string_view key) const {
  auto it = _active.find(key);
  return it == _active.end() ? nullptr : &*it;
}

bool RemoteConfigService::Has(std::string_view key) const { return Find(key) != nullptr; }

std::string RemoteConfigService::GetString(std::string_view key) const {
  const nlohmann::json* v = Find(key);
  // A JSON null reads like a missing key here, though Has says true for it. Other values become
  // their JSON text: 42 gives "42".
  if (!v || v->is_null()) return {};
  if (v->is_string()) return v->get<std::string>();
  return v->dump();
}

std::int64_t RemoteConfigService::GetInt64(std::string_view key, std::int64_t def) const {
  const nlohmann::json* v = Find(key);
  if (!v) return def;
  // 2^63 and above do not fit: refused, never wrapped.
  if (v->is_number_unsigned() && v->get<std::uint64_t>() <= std::uint64_t{INT64_MAX}) return v->get<std::int64_t>();
  // Negative integers take this path: the JSON parser stores -5 as signed but 5 as unsigned. 3.0
  // is stored as floating point, so it ends in the warning and `def`.
  if (v->is_number_integer() && !v->is_number_unsigned()) return v->get<std::int64_t>();
  if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
  Log::Warning("Remote config: \"{}\" is not a 64-bit integer ({}); the starting value {} is used", key,
               DescribeJson(*v), def);
  return def;
}

bool RemoteConfigService::GetBool(std::string_view key, bool def) const {
  const nlohmann::json* v = Find(key);
  if (!v) return def;
  if (v->is_boolean()) return v->get<bool>();
  // Any non-zero number counts as true, 0.5 and -1 included.
  if (v->is_number()) return v->get<double>() != 0.0;
  Log::Warning("Remote config: \"{}\" is not a boolean ({}); the starting value {} is used", key, v->dump(), def);
  return def;
}

double RemoteConfigService::GetDouble(std::string_view key, double def) const {
  const nlohmann::json* v = Find(key);
  if (!v) return def;
  // Integers are converted too; beyond 2^53 in size they may be rounded to a nearby double.
  if (v->is_number()) return v->get<double>();
  if (v->is_boolean()) return v->get<bool>() ? 1.0 : 0.0;
  Log::Warning("Remote config: \"{}\" is not a number ({}); the starting value {} is used", key, v->dump(), def);
  return def;
}

}  // namespace bw
