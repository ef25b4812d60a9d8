/*
 * Runs the start-up configuration fetch. OnCreated claims the single instance, OnStart launches
 * the fetch, and the completion callback activates the result and publishes it through
 * FetchSuccess. The _copy flag links the first two steps, so a duplicate starts no fetch of its
 * own.
 */
#include "game/live/RemoteManager.h"

#include <chrono>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/live/LiveSettings.h"
#include "platform/http/RemoteConfigService.h"

namespace bw {

RemoteManager::RemoteManager(RemoteConfigService& service, LiveSettings& settings)
    : IsDevelopment(settings.RemoteConfigDeveloperMode), _service(service) {}

RemoteManager& RemoteManager::Create(Engine& engine, Container& services) {
  return engine.CreateObject("RemoteManager").AddInjectedComponent<RemoteManager>(services);
}

void RemoteManager::OnCreated() {
  if (!TryClaimInstance(*this)) {
    _copy = true;
    Object().Destroy();
    return;
  }
  Object().DontDestroyOnLoad();
}

void RemoteManager::OnStart() {
  // Stops a duplicate here in case its start still runs after the Destroy call.
  if (_copy) return;
  FetchConfig([this](bool result) { FetchSuccess = result; });
}

void RemoteManager::FetchConfig(std::function<void(bool)> result) {
  _service.SetDeveloperMode(IsDevelopment);
  // With the header's defaults this is 0 minutes in developer mode and 720 otherwise.
  const std::chrono::minutes expiry(IsDevelopment ? DevelopmentIntervalFetch : PublishIntervalFetch);
  _service.Fetch(expiry, [this, result = std::move(result)](bool success) {
    // A failed fetch still ends with what was kept before (or nothing) activated.
    if (!success) result(false);
    _service.Activate();
    result(true);
  });
}

std::string RemoteManager::GetValue(std::string_view valueName) const { return _service.GetString(valueName); }

}  // namespace bw
