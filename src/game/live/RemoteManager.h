#pragma once
// Fetches the remote configuration once per run, activates it and says when that is done.
// Lives on an object of the start screen kept across scenes; a copy made when the start
// screen is shown again removes itself (the first one has fetched already).
//
// First frame: the service's developer mode is set, the fetch starts with the cache expiry
// (DevelopmentIntervalFetch minutes in developer mode, PublishIntervalFetch otherwise), and
// when it completes the fetched values are activated and FetchSuccess becomes true, also
// after a failed fetch (the kept copy, or nothing, is activated then). FetchSuccess changes on
// the frame thread only.

#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Observable.h"
#include "engine/Singleton.h"

namespace bw {

class Engine;
class RemoteConfigService;
struct LiveSettings;

class RemoteManager final : public Component, public Singleton<RemoteManager> {
 public:
  Observable<bool> FetchSuccess{false};
  bool IsDevelopment = false;        // developer mode of the service (data/settings.json)
  int DevelopmentIntervalFetch = 0;  // minutes of cache in developer mode
  int PublishIntervalFetch = 720;    // minutes of cache otherwise (12 hours)

  // The text of the key as the active configuration holds it ("" when it holds none).
  std::string GetValue(std::string_view valueName) const;
  RemoteConfigService& Service() { return _service; }

  using Dependencies = Deps<RemoteConfigService, LiveSettings>;
  RemoteManager(RemoteConfigService& service, LiveSettings& settings);
  static RemoteManager& Create(Engine& engine, Container& services);

 protected:
  void OnCreated() override;
  void OnStart() override;

 private:
  void FetchConfig(std::function<void(bool)> result);

  RemoteConfigService& _service;
  bool _copy = false;  // another one is the instance
};

}  // namespace bw
