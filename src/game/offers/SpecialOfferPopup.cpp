/*
 * Builds the offer's view from a registered template, fills it with the service's current offer,
 * and carries a purchase from the buy button to the thank-you text. Register's builder creates the
 * widgets and hands pointers to the component; OnStart then reads the offer, sets picture and
 * price and subscribes to the buttons and the store. Buying the offer goes out through
 * SpecialOfferService, and the store's later report comes back to OnPurchaseSuccess, which has the
 * service deliver before it changes the view. Closing by button or back key runs OnClickClose,
 * whose shrinking animation ends in Close.
 */
#include "game/offers/SpecialOfferPopup.h"

#include <algorithm>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/HtmlColor.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/TweenSequence.h"
#include "engine/Tweens.h"
#include "engine/ui/UiBackHandler.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/boosters/IBoosterSystem.h"
#include "game/economy/EconomyEnumNames.h"
#include "game/economy/IGoldSystem.h"
#include "game/level/PaddlesConfigurations.h"
#include "game/offers/OfferRewards.h"
#include "game/offers/SpecialOfferService.h"
#include "game/popups/IPopupService.h"
#include "game/popups/PopupFrame.h"
#include "game/popups/PopupTemplates.h"
#include "game/sound/SoundManager.h"
#include "game/store/BuyCoinsBar.h"
#include "game/store/StoreIAP.h"
#include "game/ui/UiKit.h"

namespace bw {

namespace {

using namespace UiKit;

constexpr Vec2 PictureSize{900, 1125};    // the offers' pictures are drawn for this card (4:5)
constexpr float ContentHeight = 1330.0f;  // the picture, the button hanging below it, a margin
constexpr float ButtonWidth = 520.0f;
constexpr float SuccessSeconds = 2.4f;

void Click(Engine& engine) {
  if (SoundManager* sound = SoundManager::Of(engine)) sound->PlayClick();
}

}  // namespace

SpecialOfferPopup::SpecialOfferPopup(SpecialOfferService& offers, IPopupService& popupService, IGoldSystem& goldSystem,
                                     IBoosterSystem& boosterSystem)
    : _specialOfferService(offers),
      _popupService(popupService),
      _goldSystem(goldSystem),
      _boosterSystem(boosterSystem) {}

void SpecialOfferPopup::Register(PopupTemplates& templates) {
  templates.Register(Path, [](const PopupBuild& b) -> Popup& {
    Engine& engine = b.GetEngine;
    UiRect& root = AddRect(engine, "SpecialOfferPopup", b.Parent).Stretch();
    root.Object().AddComponent<UiGroup>();
    // The handler starts empty because the popup it must call does not exist yet; the real action
    // is assigned once the component has been added below.
    auto& back = root.Object().AddComponent<UiBackHandler>([] {});

    // The shade over the map; it also takes every tap outside the offer.
    UiRect& shade = AddRect(engine, "OfferShade", root.Object()).Stretch();
    AddImage(shade.Object(), "art/ui/dim.svg", true);
    // Shade and content start at alpha 0, so nothing of the offer shows before the open clip fades
    // them in; without that clip the popup would stay invisible.
    auto& shadeGroup = shade.Object().AddComponent<UiGroup>();
    shadeGroup.Alpha = 0.0f;

    // The offer itself, scaled down where the screen is short (a tablet held upright).
    const UiCanvas* canvas = b.Parent.GetComponent<UiCanvas>();
    // The fallback height serves a parent without a canvas. With 160 units kept free, a height of
    // 1920 gives 1760 / 1330, capped to 1, while 1440 gives 1280 / 1330, about 0.96.
    const float screenHeight = canvas ? canvas->Size().y : 1920.0f;
    const float fit = std::min(1.0f, (screenHeight - 160.0f) / ContentHeight);
    UiRect& content = AddRect(engine, "OfferContent", root.Object()).SetSize({PictureSize.x, ContentHeight});
    content.SetPosition({0, 10});
    auto& contentGroup = content.Object().AddComponent<UiGroup>();
    contentGroup.Alpha = 0.0f;
    UiRect& glow = AddRect(engine, "OfferGlow", content.Object()).SetSize({1250, 1250});
    glow.SetPosition({0, 110});
    AddImage(glow.Object(), "art/ui/glow.svg", false).Alpha = 0.55f;
    UiRect& picture = AddRect(engine, "OfferPicture", content.Object()).SetAnchor({0.5f, 1}).SetPivot({0.5f, 1});
    picture.SetSize(PictureSize).SetPosition({0, 0});
    UiImage& image = AddImage(picture.Object(), "", true);
    image.PreserveAspect = true;
    image.Color = {1, 1, 1, 1};

    // The price on the picture's lower band, the button hanging over its lower edge.
    UiRect& price = AddRect(engine, "OfferPrice", picture.Object()).SetAnchor({0.5f, 0}).SetSize({800, 130});
    price.SetPosition({0, 164});
    UiText& priceText = AddOutlinedText(price.Object(), "", 104);
    priceText.Color = TextDark;
    priceText.OutlineWidth = 9.0f;
    priceText.OutlineColor = GoldLight;
    priceText.ShadowOffset = {0, -6};
    // Centred by its left edge: (900 - 520) / 2 = 190. Its top lies at 1125 - 88 = 1037, so its
    // upper 88 units overlap the picture and the rest hangs below.
    UiButton& buy = AddButton(engine, "OfferBuy", content.Object(), "green", "Buy Now!",
                              (PictureSize.x - ButtonWidth) * 0.5f, PictureSize.y - 88.0f, ButtonWidth);
    UiText* buttonText = ButtonLabel(buy);
    buttonText->FontSize = 66;
    UiRect& thanks = AddRect(engine, "OfferThanks", content.Object())
                         .PlaceFromTopLeft((PictureSize.x - 560.0f) * 0.5f, PictureSize.y - 64.0f, {560, 120});
    AddImage(thanks.Object(), "art/store/tag_green.svg", false);
    AddOutlinedText(AddRect(engine, "OfferThanksText", thanks.Object()).Stretch().Object(), "Thank you!", 56,
                    GreenDark);
    thanks.Object().SetActive(false);
    UiButton& close = AddIconButton(engine, "OfferClose", picture.Object(), "icon_close", {1, 1}, {-34, -34}, 124);

    // The purchase's success: what arrived, over a burst of light.
    UiRect& success = AddRect(engine, "OfferSuccess", content.Object()).SetSize({1080, 1080});
    success.SetPosition({0, 120});
    auto& successGroup = success.Object().AddComponent<UiGroup>();
    // The success layer lies over the buttons, so it must let taps through; otherwise it would get
    // in the way of closing the popup while the rewards are shown.
    successGroup.BlocksRaycasts = false;
    UiRect& burst = AddRect(engine, "OfferSuccessBurst", success.Object()).SetSize({1000, 1000});
    AddImage(burst.Object(), "art/ui/burst.svg", false);
    Tweens::LocalRotate(burst.Object(), -360.0f, 12.0f).SetEase(Ease::Linear).SetLoops(-1);
    UiRect& gold = AddRect(engine, "OfferSuccessGold", success.Object()).SetSize({740, 170});
    gold.SetPosition({0, 150});
    UiText& goldText = AddOutlinedText(gold.Object(), "", 128, OrangeDark);
    goldText.Color = GoldLight;
    UiRect& words = AddRect(engine, "OfferSuccessText", success.Object()).SetSize({740, 300});
    words.SetPosition({0, -60});
    UiText& wordsText = AddOutlinedText(words.Object(), "", 58);
    UiRect& paddles = AddRect(engine, "OfferSuccessPaddles", success.Object()).SetSize({740, 80});
    paddles.SetPosition({0, -240});
    UiText& paddlesText = AddOutlinedText(paddles.Object(), "", 44, OutlineDark);
    paddlesText.Color = GoldLight;
    success.Object().SetActive(false);

    content.Object().SetLocalScale(fit);
    // The component gets its services from the container and its widgets by assignment. These
    // pointers must be set before OnStart runs, since it skips a widget whose pointer is null.
    auto& popup = root.Object().AddInjectedComponent<SpecialOfferPopup>(b.Services);
    popup._image = &image;
    popup._buyButton = &buy;
    popup._priceText = &priceText;
    popup._buttonText = buttonText;
    popup._closeButton = &close;
    popup._contentForCloseAnimation = &content.Object();
    popup._panelFade = &shade.Object();
    popup._purchaseSuccess = &success.Object();
    popup._goldPurchased = &goldText;
    popup._descriptionPurchased = &wordsText;
    popup._paddlesPurchased = &paddlesText;
    popup._thanks = &thanks.Object();
    back.OnBack = [&popup] { popup.OnClickClose(); };

    // "Open": the offer pops in over the shade. "Close": the content has shrunk into the icon by
    // then; the clip only lets the view stay until it goes.
    auto& animator = root.Object().AddComponent<Animator>();
    GameObject* contentObject = &content.Object();
    UiGroup* shadeFade = &shadeGroup;
    UiGroup* contentFade = &contentGroup;
    // The clip's function runs after this builder has returned, so it captures pointers to objects
    // under the root instead of the local references. It starts at 60% of the fitted size: with a
    // fit of 0.9 the content grows from 0.54 to 0.9.
    animator.AddClip(PopupFrame::OpenClip, 0.4f, [contentObject, shadeFade, contentFade, fit](GameObject& o) {
      contentObject->SetLocalScale(fit * 0.6f);
      return o.GetEngine()
          .Tweens()
          .Sequence()
          .Append(Tweens::Scale(*contentObject, fit, 0.4f).SetEase(Ease::OutBack))
          .Join(Tweens::Fade(*contentFade, 1.0f, 0.2f))
          .Join(Tweens::Fade(*shadeFade, 1.0f, 0.25f));
    });
    animator.AddClip(Popup::CloseClip, Popup::CloseSeconds,
                     [](GameObject& o) { return Tweens::Delay(o.GetEngine().Tweens(), Popup::CloseSeconds); });
    animator.Play(PopupFrame::OpenClip);
    return popup;
  });
}

// Both arguments are only kept here: the position is read by OnClickClose and the bar after a
// delivered purchase, so a call before then is early enough.
void SpecialOfferPopup::Setup(std::optional<Vec2> iconPositionForClose, BuyCoinsBar* buyCoinsBar) {
  _iconButtonPosition = iconPositionForClose;
  _buyCoinsBar = buyCoinsBar;
}

std::string SpecialOfferPopup::GetDefaultPrice(InAppPurchaseType purchaseType) {
  switch (purchaseType) {
    case InAppPurchaseType::offer1:
      return "1.99$";
    case InAppPurchaseType::offer2:
      return "2.99$";
    case InAppPurchaseType::offer3:
      return "3.99$";
    case InAppPurchaseType::offer4:
      return "4.99$";
    default:
      return "Buy";
  }
}

void SpecialOfferPopup::OnStart() {
  Popup::OnStart();
  if (_closeButton)
    _subscriptions += _closeButton->OnClick.Subscribe([this](const UiClick&) {
      if (_closeClicked) return;  // the first click closes; the animation takes it from there
      _closeClicked = true;
      OnClickClose();
    });
  const std::optional<SpecialOfferData>& offer = _specialOfferService.CurrentSpecialOffer;
  // Closing here leaves the buy button and the store unsubscribed, so a popup without a picture
  // neither starts a purchase from its button nor answers the store's reports.
  if (!offer || offer->OfferTexture2D.empty()) {
    Log::Warning("Special offer popup: no offer picture to show; closing");
    Close();
    return;
  }
  if (_image) _image->Image = offer->OfferTexture2D;

  std::string price = GetDefaultPrice(offer->PurchaseType);
  if (StoreIAP* store = StoreIAP::Instance()) {
    const std::string storePrice = store->GetPrice(EnumName(offer->PurchaseType));
    if (!storePrice.empty() && storePrice != "BUY") price = storePrice;
  }
  if (_priceText) _priceText->Text = price;
  SetButton(*offer, price);

  // The type is copied into the click handler, so a click asks for the product whose price was
  // shown even if the service's current offer has changed by then; Buy compares the two.
  const InAppPurchaseType type = offer->PurchaseType;
  if (_buyButton) _subscriptions += _buyButton->OnClick.Subscribe([this, type](const UiClick&) { Buy(type); });
  if (StoreIAP* store = StoreIAP::Instance()) {
    _purchases = store->OnPurchaseSuccess.Subscribe([this](const Product& product) { OnPurchaseSuccess(product); });
    onClose.push_back([this] { _purchases.Dispose(); });
  }
}

void SpecialOfferPopup::SetButton(const SpecialOfferData& offerData, const std::string& price) {
  GameObject* priceObject = _priceText ? &_priceText->Object() : nullptr;
  switch (offerData.ButtonType) {
    case SpecialOfferButtonType::BuyNow:
      if (_buttonText) _buttonText->Text = "Buy Now!";
      if (priceObject) priceObject->SetActive(true);
      break;
    case SpecialOfferButtonType::Buy:
      if (_buttonText) _buttonText->Text = "Buy";
      if (priceObject) priceObject->SetActive(true);
      break;
    case SpecialOfferButtonType::Cost:
      if (_buttonText) _buttonText->Text = price;
      if (priceObject) priceObject->SetActive(false);
      break;
  }
  // An empty colour counts as not set and stays silent; only a text that fails to parse is logged.
  // In both cases the outline keeps the colour it had.
  if (const std::optional<Color> colour = ParseHtmlColor(offerData.ColorPrice)) {
    if (_priceText) _priceText->OutlineColor = *colour;
  } else if (!offerData.ColorPrice.empty()) {
    Log::Warning("Special offer {}: price colour \"{}\" is not an HTML colour; ignored", offerData.Id,
                 offerData.ColorPrice);
  }
}

void SpecialOfferPopup::Buy(InAppPurchaseType buyType) {
  if (IsClosing() || IsPurchased) return;
  Click(GetEngine());
  const std::optional<SpecialOfferData>& offer = _specialOfferService.CurrentSpecialOffer;
  // The current offer is bought through the service, which records its contents before the store
  // is asked; another product has no offer to record and goes straight to the store.
  if (offer && offer->PurchaseType == buyType) {
    _specialOfferService.BuyCurrentOffer();
  } else if (StoreIAP* store = StoreIAP::Instance()) {
    store->Buy(buyType);
  }
}

bool SpecialOfferPopup::OnPurchaseSuccess(const Product& product) {
  const std::optional<SpecialOfferData>& offer = _specialOfferService.CurrentSpecialOffer;
  if (!offer || product.DefinitionId != EnumName(offer->PurchaseType)) return false;  // not this offer's
  // The offer and the wallet are noted before delivery: delivery changes the gold, and the bar
  // needs both ends to count, for example from 200 to 700 for 500 gold. The copy ties the texts to
  // the bundle as it stood before the sale's listeners ran.
  const SpecialOfferData bundle = *offer;
  const int previous = _goldSystem.Gold().Value();
  const PurchaseDelivery::Result result = _specialOfferService.DeliverOffer(product);
  if (!result.Delivered()) return false;  // the store keeps the order; it comes again
  if (BuyCoinsBar* bar = _buyCoinsBar.Get()) bar->OnCoinsChanged(previous, _goldSystem.Gold().Value());
  ShowPurchaseSuccess(bundle);
  // Delivery raises the offer's purchase count, so with a count going from 0 to 1 BundleIsActive
  // turns false and the button goes, making room for the thanks tag.
  if (_buyButton) _buyButton->Object().SetActive(_specialOfferService.BundleIsActive());
  if (_priceText) _priceText->Object().SetActive(false);
  if (_thanks) _thanks->SetActive(true);
  IsPurchased = true;
  if (SoundManager* sound = SoundManager::Of(GetEngine())) sound->PlayBuySound();
  return true;
}

void SpecialOfferPopup::ShowPurchaseSuccess(const SpecialOfferData& bundle) {
  if (_goldPurchased) _goldPurchased->Text = OfferRewards::GoldPurchasedText(bundle);
  if (_descriptionPurchased) _descriptionPurchased->Text = OfferRewards::DescriptionPurchasedText(bundle);
  if (_paddlesPurchased) {
    // A set id that the configuration lacks is passed over, as it is when the sale is delivered,
    // so the text names no set that was left out. Two known sets read "New paddle: Royal, Ice";
    // with none the line is empty.
    const PaddlesConfigurations sets = PaddlesConfigurations::Load(GetEngine().ProjectContainer().Resolve<Resources>());
    std::string names;
    for (int id : bundle.PaddlesSetsRewards)
      if (sets.Has(id)) names += (names.empty() ? "" : ", ") + sets.GetPaddleConfiguration(id).SetName;
    _paddlesPurchased->Text = names.empty() ? "" : "New paddle: " + names;
  }
  GameObject* success = _purchaseSuccess.Get();
  if (!success) return;
  _successTween.Kill();
  _successTween = UiKit::ShowForAWhile(*success, SuccessSeconds);
}

void SpecialOfferPopup::OnClickClose() {
  if (IsClosing() || !_contentForCloseAnimation) return;
  Click(GetEngine());
  _successTween.Kill();
  if (auto* shade = _panelFade ? _panelFade->GetComponent<UiGroup>() : nullptr) Tweens::Fade(*shade, 0.0f, 0.3f);
  GameObject& content = *_contentForCloseAnimation;
  if (auto* group = content.GetComponent<UiGroup>()) {
    // The content stops taking input for the length of the animation, because the popup is not
    // closed until the shrinking ends.
    group->Interactable = false;
    Tweens::Fade(*group, 0.0f, 0.35f).SetDelay(0.5f);
  }
  if (_iconButtonPosition) {
    // The icon's place on the screen, from the middle of the popup layer the content sits in.
    const UiRect* rect = content.GetComponent<UiRect>();
    const UiRect* layer = content.Parent() ? content.Parent()->GetComponent<UiRect>() : nullptr;
    const float scale = rect ? rect->CanvasScale() : 1.0f;
    const Vec2 centre = layer ? layer->ScreenRect().Center() : Vec2{540, 960};
    // Screen y grows downward and layout y upward, hence the swapped subtraction, and dividing by
    // the canvas scale turns device pixels into layout units. With a centre of (1080, 1920), an
    // icon at (1880, 320) and a scale of 2, the target is (400, 800).
    const Vec2 to{(_iconButtonPosition->x - centre.x) / scale, (centre.y - _iconButtonPosition->y) / scale};
    Tweens::LocalMove(content, to, 0.65f).SetEase(_closeMoveCurve);
  }
  // Something else may remove the popup before the tween completes; the reference is tested so
  // that Close is called only on an object that still exists.
  Ref<SpecialOfferPopup> self(this);
  Tweens::Scale(content, 0.0f, 0.7f).SetEase(_closeScaleCurve).OnComplete([self] {
    if (self) self->Close();
  });
}

}  // namespace bw
