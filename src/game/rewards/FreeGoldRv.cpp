/*
 * Counts the free-gold claims of a period and pays them out. OnStart loads the period's end and
 * the used count; OnUpdate starts a new period when the end passes and refreshes the button each
 * frame. A click leads to a video, whose answer calls Claim. Claim saves first and changes
 * _countFreeGoldUsed and _nextFreeGold only after the save succeeds; when it fails, both are read
 * back from the store.
 */
#include "game/rewards/FreeGoldRv.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SignalBus.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/ads/AdsManager.h"
#include "game/economy/AdsEconomy.h"
#include "game/economy/IGameEconomyService.h"
#include "game/economy/IGoldSystem.h"
#include "game/live/AnalyticsManager.h"
#include "game/meta/MetaSignals.h"
#include "game/outcome/ChestRewardPopup.h"
#include "game/popups/IPopupService.h"
#include "game/popups/Popup.h"
#include "game/popups/PopupTemplates.h"
#include "game/rewards/MapRewardButton.h"
#include "game/rewards/RewardTime.h"
#include "game/sound/SoundManager.h"
#include "game/ui/NotifyView.h"
#include "game/ui/UiKit.h"
#include "platform/IKeyValueStore.h"
#include "platform/KeyValueBatch.h"

namespace bw {

namespace {
constexpr Color WaitingTint{0.62f, 0.64f, 0.74f, 1.0f};  // the picture while the next period is awaited
}

FreeGoldRv::FreeGoldRv(IKeyValueStore& store, IGameEconomyService& gameEconomyService, IPopupService& popupService,
                       SignalBus& signalBus, IGoldSystem& goldSystem, PopupTemplates& templates)
    : _store(store),
      _gameEconomyService(gameEconomyService),
      _popupService(popupService),
      _signalBus(signalBus),
      _goldSystem(goldSystem),
      _templates(templates) {}

FreeGoldRv& FreeGoldRv::Create(Engine& engine, Container& services, GameObject& parent, Vec2 topLeft) {
  // The widgets are handed over after the component is made, and OnStart subscribes to _button, so
  // these fields must be set before it runs.
  MapRewardButton b = MapRewardButton::Create(engine, parent, ButtonName, "icon_free_gold", topLeft);
  auto& view = b.Button->Object().AddInjectedComponent<FreeGoldRv>(services);
  view._button = b.Button;
  view._timeText = b.Title;
  view._countText = b.Line;
  view._notifyView = b.Badge;
  view._availableGold = b.Shine;
  view._picture = b.Picture->GetComponent<UiImage>();
  return view;
}

// Without an economy the limit is 0, which makes every claim test fail and keeps the badge hidden.
int FreeGoldRv::MaxAvailable() const { return _adsEconomy ? _adsEconomy->MaxFreeGoldAvailable : 0; }

std::chrono::seconds FreeGoldRv::Period() const {
  return std::chrono::seconds(_adsEconomy ? std::max(_adsEconomy->FreeGoldEverySeconds, 0) : 0);
}

void FreeGoldRv::OnStart() {
  const IDeviceClock::TimePoint now = GetEngine().DeviceClock().Now();
  if (std::optional<IDeviceClock::TimePoint> stored = RewardTime::Read(_store, TimeKey)) {
    _nextFreeGold = *stored;
  } else {
    _nextFreeGold = now;  // the first period starts in the first frame, which saves it
  }
  // Must be set before Period and MaxAvailable are used below: while it is null the period counts
  // as 0 s, and the guard would cut any stored future end back to now.
  _adsEconomy = _gameEconomyService.GetEconomy<AdsEconomy>();
  if (!_adsEconomy) Log::Error("Free gold: no advert economy; no claims can be made");
  // A negative stored count would grant extra claims, so it is raised to 0.
  _countFreeGoldUsed = std::max(_store.GetInt(UsedKey), 0);
  // A period end further ahead than one period: the clock went back since it was stored.
  const IDeviceClock::TimePoint guarded = RewardTime::NotBeyondOnePeriod(_nextFreeGold, now, Period(), "Free gold");
  if (guarded != _nextFreeGold) {
    _nextFreeGold = guarded;
    RewardTime::Write(_store, TimeKey, _nextFreeGold);
  }
  SetNotify(_countFreeGoldUsed);
  if (_button) _subscriptions += _button->OnClick.Subscribe([this](const UiClick&) { OnClickFreeGold(); });
}

// Takes the claims used and shows the claims left: with a limit of 3 and 1 used the badge reads
// "2". A count above the limit, possible when the limit is lowered, hides it just as 0 left does.
void FreeGoldRv::SetNotify(int count) {
  if (!_notifyView) return;
  const int left = MaxAvailable() - count;
  if (left <= 0)
    _notifyView->Hide();
  else
    _notifyView->Show(std::to_string(left));
}

void FreeGoldRv::OnUpdate(float) {
  // The state shown follows the count as it was when the frame began: a period that ends now
  // with every claim used shows its countdown this frame and the ready state from the next.
  const int used = _countFreeGoldUsed;
  const int max = MaxAvailable();
  const IDeviceClock::TimePoint now = GetEngine().DeviceClock().Now();
  if (now >= _nextFreeGold) {
    _countFreeGoldUsed = 0;
    // Counted from now, not from the old end, so a long absence gives one fresh period rather than
    // a run of missed ones. With a period of 3600 s that ended five hours ago, the next end is one
    // hour away.
    _nextFreeGold = now + Period();
    // The new end and the zero count belong together: the end alone would start a period with its
    // claims already used.
    KeyValueBatch batch(_store);
    RewardTime::Write(_store, TimeKey, _nextFreeGold);
    _store.SetInt(UsedKey, 0);
    batch.Commit();
    SetNotify(_countFreeGoldUsed);
  }
  ShowState(used < max);
}

void FreeGoldRv::ShowState(bool canClaim) {
  std::string top, line;
  if (canClaim) {
    top = _textMessageWhenReady;
    line = fmt::format("{}/{}", _countFreeGoldUsed, MaxAvailable());
  } else {
    top = RewardTime::TimeLeft(_nextFreeGold - GetEngine().DeviceClock().Now());
  }
  if (_timeText && _timeText->Text != top) _timeText->Text = top;
  if (_countText && _countText->Text != line) _countText->Text = line;
  // _titleAlone starts empty, which differs from both true and false, so the first call always
  // lays the title out; later calls do so only when the count line appears or vanishes. Center
  // reads the line's text, so that must be set before this.
  if (_timeText && _countText && _titleAlone != line.empty()) {
    _titleAlone = line.empty();
    MapRewardButton::Center(*_timeText, *_countText);
  }
  if (_button) _button->Interactable = canClaim;
  if (_availableGold && _availableGold->ActiveSelf() != canClaim) _availableGold->SetActive(canClaim);
  if (_picture) _picture->Color = canClaim ? UiKit::White : WaitingTint;
}

void FreeGoldRv::OnClickFreeGold() {
  // This method is public, so it checks the count itself rather than rely on the button being
  // disabled.
  if (_countFreeGoldUsed >= MaxAvailable()) {
    Log::Warning("Free gold: every claim of this period is used; the next comes in {}",
                 RewardTime::TimeLeft(_nextFreeGold - GetEngine().DeviceClock().Now()));
    return;
  }
  if (SoundManager* sound = SoundManager::Of(GetEngine())) sound->PlayClick();
  AdsManager* ads = AdsManager::Instance();
  if (!ads || !ads->IsAdReady()) {
    _popupService.OpenPopup<Popup>(PopupType::NoVideo);
    return;
  }
  // A video closed early may never answer (the facade stays quiet while an earlier video's
  // payout is still marked); nothing waits on the answer, and the video covers the button.
  Ref<FreeGoldRv> self(this);
  ads->ShowRewardedVideo(
      [self](bool watched) {
        // The answer can come after this component is gone, hence the test of self; a video not
        // watched to the end uses up no claim.
        if (self && watched) self->Claim();
      },
      PlacementsRewardedVideo::FREE_GOLD);
}

// Uses the count at the moment the video is answered. If OnUpdate has started a new period since
// the click, the claim counts towards the new one.
void FreeGoldRv::Claim() {
  if (!_adsEconomy) return;
  const int used = _countFreeGoldUsed + 1;
  const bool lastOfPeriod = used >= MaxAvailable();
  // The last claim restarts the wait from now: with a limit of 3 and 2 used, this one makes 3 and
  // the next period is a full Period away. Earlier claims leave the end alone.
  const IDeviceClock::TimePoint next = lastOfPeriod ? GetEngine().DeviceClock().Now() + Period() : _nextFreeGold;
  const bool first = _store.GetInt(FirstTimeKey) == 0;
  // Keeps the range valid if the table has its bounds swapped: a minimum of 50 with a maximum of
  // 20 always pays 20.
  const int low = std::min(_adsEconomy->MinFreeGoldReward, _adsEconomy->MaxFreeGoldReward);
  const int high = _adsEconomy->MaxFreeGoldReward;
  // Range leaves out its upper bound, so 1 is added to make the maximum reachable, except at the
  // largest int, where adding 1 would overflow.
  const int amount = first ? high
                           : (high == std::numeric_limits<int>::max() ? GetEngine().Rand().Range(low, high)
                                                                      : GetEngine().Rand().Range(low, high + 1));

  // The gold, the count and the period that allow it land together or not at all.
  KeyValueBatch batch(_store);
  _store.SetInt(UsedKey, used);
  if (lastOfPeriod) RewardTime::Write(_store, TimeKey, next);
  if (first) _store.SetInt(FirstTimeKey, 1);
  // Added as long long and capped, so a nearly full wallet cannot wrap to a negative total.
  const long long total = static_cast<long long>(_goldSystem.Gold().Value()) + std::max(amount, 0);
  _goldSystem.SetGold(static_cast<int>(std::min<long long>(total, std::numeric_limits<int>::max())));
  if (!batch.Commit()) {
    // SetGold has already run, so the wallet is initialised again along with the count and the
    // end. Returning here means no chest, signal or event for a claim that was not saved.
    _goldSystem.Init();
    _countFreeGoldUsed = std::max(_store.GetInt(UsedKey), 0);
    if (std::optional<IDeviceClock::TimePoint> stored = RewardTime::Read(_store, TimeKey)) _nextFreeGold = *stored;
    SetNotify(_countFreeGoldUsed);
    Log::Error("Free gold: the claim of {} gold could not be saved with its count; showing what is stored", amount);
    return;
  }
  _countFreeGoldUsed = used;
  _nextFreeGold = next;
  // Shows the countdown at once instead of at the next update; it reads _nextFreeGold, so that is
  // assigned first.
  if (lastOfPeriod) ShowState(false);
  SetNotify(_countFreeGoldUsed);

  // The chest only displays gold already paid, so without its template the claim still stands and
  // the signal and event still go out.
  if (_templates.Has(ChestRewardPopup::Path))
    _popupService.OpenPopup<ChestRewardPopup>(
        PopupType::ChestReward, [amount](ChestRewardPopup& chest) { chest.ShowPaid(amount, RewardType::Gold); });
  _signalBus.Fire(WatchFreeGoldSignal{});
  if (AnalyticsManager* analytics = AnalyticsManager::Instance())
    analytics->SendWatchedFreeGold(amount, _countFreeGoldUsed);
}

}  // namespace bw
