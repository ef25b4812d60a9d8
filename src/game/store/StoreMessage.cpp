/*
 * Builds a hidden strip with a coin and two texts, and runs one tween sequence on it. The caller
 * fills _messageTitle and _messageDescription first and then calls Play, which places the
 * description by whether there is a title and starts scale and alpha afresh. Play, Hide and
 * IsPlaying share the one _play handle, so a new showing replaces the one before.
 */
#include "game/store/StoreMessage.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/TweenManager.h"
#include "engine/Tweens.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/ui/UiKit.h"

namespace bw {

using namespace UiKit;

StoreMessage& StoreMessage::Create(Engine& engine, GameObject& parent, float left, float top, float width) {
  // The art keeps its shape (940x150), so its round ends stay round.
  UiRect& strip = AddRect(engine, "StoreMessage", parent).PlaceFromTopLeft(left, top, {width, width * 150.0f / 940.0f});
  auto& message = strip.Object().AddComponent<StoreMessage>();
  message._group = &strip.Object().AddComponent<UiGroup>();
  message._group->BlocksRaycasts = false;
  AddImage(strip.Object(), "art/store/message.svg", false);
  UiRect& coin = AddRect(engine, "StoreMessageCoin", strip.Object()).SetAnchor({0, 0.5f}).SetSize({84, 84});
  coin.SetPosition({84, 4});
  AddImage(coin.Object(), "art/ui/icon_coin.svg", false).PreserveAspect = true;
  UiRect& title = AddRect(engine, "StoreMessageTitle", strip.Object()).PlaceFromTopLeft(140, 18, {width - 280, 44});
  message._messageTitle = &AddOutlinedText(title.Object(), "", 32);
  message._messageTitle->Color = GoldLight;
  UiRect& text = AddRect(engine, "StoreMessageText", strip.Object()).Stretch();
  // Takes the same 280 units off the width as the title's box does: 660 remain on a strip 940
  // wide.
  text.SizeDelta = {-280, 0};
  message._messageDescription = &AddOutlinedText(text.Object(), "", 52);
  strip.Object().SetActive(false);
  return message;
}

void StoreMessage::Play() {
  // With a title the text sits below it; alone it is centred on the strip.
  if (auto* rect = _messageDescription->Object().GetComponent<UiRect>())
    rect->SetPosition({0, _messageTitle->Text.empty() ? 0.0f : -18.0f});
  // The earlier run goes first: its fades would otherwise keep writing the same alpha, and its end
  // would hide the strip in the middle of the new showing.
  _play.Kill();
  GameObject& strip = Object();
  strip.SetActive(true);
  strip.SetLocalScale(0.8f);
  _group->Alpha = 0.0f;
  UiGroup* group = _group;
  auto fade = [group](float to, float seconds) {
    return Tweens::Fade(
        group->GetEngine().Tweens(), [group] { return group->Alpha; }, [group](float a) { group->Alpha = a; }, to,
        seconds);
  };
  Ref<GameObject> ref(&strip);
  // With ShowSeconds at 2.2 this is 0.3 s scaling in, 1.6 s held and 0.3 s fading out; the 0.15 s
  // fade in runs within the first part.
  _play = GetEngine()
              .Tweens()
              .Sequence()
              .Append(Tweens::Scale(strip, 1.0f, 0.3f).SetEase(Ease::OutBack))
              .Join(fade(1.0f, 0.15f))
              .AppendInterval(ShowSeconds - 0.6f)
              .Append(fade(0.0f, 0.3f))
              .OnComplete([ref] {
                if (GameObject* o = ref.Get()) o->SetActive(false);
              });
  _play.SetLink(strip);
}

void StoreMessage::Hide() {
  _play.Kill();
  Object().SetActive(false);
}

bool StoreMessage::IsPlaying() const { return _play.IsPlaying(); }

}  // namespace bw
