/*
 * Adds script commands that steer the scripted ad network, ask for adverts and print the advert
 * state as JSON. Each command is a pair of functions: the first examines a line and returns an
 * empty string to accept it or an error text, the second carries it out. Script words change the
 * network directly, while banner, interstitial and video requests go through AdsManager as game
 * code would. The dump command must already be registered, because its extension wraps the
 * existing one.
 */
#include "game/ads/AdsCommands.h"

#include <ostream>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "game/ads/AdsManager.h"
#include "game/app/GameApp.h"
#include "game/app/ScriptRunner.h"
#include "platform/ads/ScriptedAdNetwork.h"

namespace bw {

namespace {
const char* ShowingName(AdShowing showing) {
  switch (showing) {
    case AdShowing::Interstitial:
      return "interstitial";
    case AdShowing::RewardedVideo:
      return "rewarded_video";
    case AdShowing::None:
      break;
  }
  // Reached for None, so the dump shows an empty string when no advert covers the screen.
  return "";
}
}  // namespace

std::string DumpAdsJson(GameApp& app) {
  ScriptedAdNetwork& network = app.AdNetwork();
  const AdScreen s = network.Screen();
  // The ordered variant keeps keys in insertion order, so the printed line has a stable layout.
  nlohmann::ordered_json j;
  j["banner"] = s.BannerShown;
  j["showing"] = ShowingName(s.Showing);
  j["placement"] = s.Placement;
  j["interstitialReady"] = network.IsInterstitialReady();
  j["videoReady"] = network.IsRewardedVideoAvailable();
  j["fill"] = network.Script().Fill;
  j["videoEnd"] = network.Script().End == AdScript::VideoEnd::Complete ? "complete" : "close-early";
  j["appPaused"] = app.GetEngine().ApplicationPaused();
  // Without an AdsManager these keys are absent from the dump rather than null or false.
  if (const AdsManager* ads = AdsManager::Instance()) {
    j["Result"] = ads->Result;
    j["IsWatchingAd"] = ads->IsWatchingAd;
    j["IsWatchingRv"] = ads->IsWatchingRv;
    j["ForceFirstAd"] = ads->ForceFirstAd;
    j["CountAdsShown"] = AdsManager::CountAdsShown;
  }
  return nlohmann::ordered_json{{"ads", j}}.dump();
}

void RegisterAdsScriptCommands(ScriptRunner& runner, GameApp& app, std::ostream& out) {
  runner.AddCommand(
      "ads",
      {[](const ScriptRunner::Line& l) {
         // A bare "ads" has no second word; the empty string then matches none of the forms below
         // and leads to the usage text.
         const std::string& first = l.Words.size() > 1 ? l.Words[1] : std::string();
         if (first == "banner" && l.Words.size() == 3 && (l.Words[2] == "show" || l.Words[2] == "hide"))
           return std::string();
         if (first == "interstitial" && l.Words.size() == 2) return std::string();
         if (first == "video" && l.Words.size() <= 3) return std::string();
         // The size test matters because the loop would leave a bare "ads" accepted. One word that
         // AdScript does not know rejects the whole line.
         bool words = l.Words.size() >= 2;
         for (std::size_t i = 1; i < l.Words.size(); ++i) words = words && AdScript::IsWord(l.Words[i]);
         if (words) return std::string();
         return fmt::format("usage: ads {} ..., ads banner show|hide, ads interstitial, ads video [PLACEMENT]",
                            AdScript::Words);
       },
       [&app, &out](const ScriptRunner::Line& l) {
         // Words are indexed here without size tests, so this relies on the check above having
         // accepted the line.
         const std::string& first = l.Words[1];
         if (AdScript::IsWord(first)) {
           // Works on a copy of the current script, so words add to earlier settings, and
           // SetScript installs them together after the last one.
           AdScript script = app.AdNetwork().Script();
           for (std::size_t i = 1; i < l.Words.size(); ++i) script.Apply(l.Words[i]);
           app.AdNetwork().SetScript(script);
           return std::string();
         }
         // Looked up only now, so script words work even before an AdsManager exists.
         AdsManager* ads = AdsManager::Instance();
         if (!ads) return std::string("there is no advert facade");
         if (first == "banner") {
           if (l.Words[2] == "show")
             ads->ShowBanner();
           else
             ads->HideBanner();
         } else if (first == "interstitial") {
           ads->ShowInterstitial();
         } else {
           // As a rewarded feature asks; the outcome is printed when it comes.
           const std::string placement =
               l.Words.size() == 3 ? l.Words[2] : std::string(PlacementsRewardedVideo::DEFAULT);
           // The callback may run after this function has returned, so it holds its own copy of
           // placement. It holds out by reference, so the stream must outlive any pending video.
           ads->ShowRewardedVideo(
               [&out, placement](bool watched) {
                 out << nlohmann::ordered_json{{"videoCallback", {{"placement", placement}, {"watched", watched}}}}
                            .dump()
                     << '\n';
               },
               placement);
         }
         return std::string();
       }});

  // `dump ads` joins the dump command registered before (ui, scene, kv, level), which it wraps.
  const ScriptRunner::Command* builtIn = runner.FindCommand("dump");
  if (!builtIn) {
    Log::Warning("script: no dump command to extend; `dump ads` not added");
    return;
  }
  // Copied by value because the lambdas below outlive this function and the AddCommand call reuses
  // the name builtIn was found under.
  ScriptRunner::Command previous = *builtIn;
  runner.AddCommand("dump", {[previous](const ScriptRunner::Line& l) {
                               if (l.Words.size() == 2 && l.Words[1] == "ads") return std::string();
                               std::string error = previous.Check ? previous.Check(l) : std::string();
                               // Only a refusal by the wrapped check gets the hint; an empty
                               // result must stay empty, since it means accepted.
                               if (!error.empty()) error += " (or: dump ads)";
                               return error;
                             },
                             [previous, &app, &out](const ScriptRunner::Line& l) {
                               if (l.Words.size() == 2 && l.Words[1] == "ads") {
                                 out << DumpAdsJson(app) << '\n';
                                 return std::string();
                               }
                               // Every other dump line goes to the wrapped command unchanged, and
                               // its result is passed back.
                               return previous.Run ? previous.Run(l) : std::string();
                             }});
}

}  // namespace bw
