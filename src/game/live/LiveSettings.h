#pragma once
// The live-operations settings of data/settings.json, which the command line may override:
//   "RemoteConfigUrl"            where the remote configuration document is fetched from
//                                (https://; empty: no fetch, the shipped values stay)
//   "RemoteConfigDeveloperMode"  true: the document is fetched at every start (no cache);
//                                false (shipped): a kept copy younger than 12 hours is used
//   "AnalyticsUrl"               where analytics batches are posted (empty: kept on disk only)

#include <string>

namespace bw {

class Resources;

struct LiveSettings {
  std::string RemoteConfigUrl;
  bool RemoteConfigDeveloperMode = false;
  std::string AnalyticsUrl;

  // Missing settings keep the defaults above; a value of the wrong type is logged.
  static LiveSettings Read(const Resources& resources);
};

}  // namespace bw
