/*
 * Builds the store popup from code and runs a purchase from the button press to the success
 * display. Register's builder creates the frame, both tabs and their cards, and stores pointers to
 * them in the popup's fields, which the later methods read. Setup then picks the tab, and OnStart
 * connects the buttons and listens to StoreIAP. Buy only starts a payment; the goods come later,
 * when StoreIAP reports success and OnPurchaseSuccess passes the product to PurchaseDelivery. The
 * bar, the success texts, the bundle card and the sound are updated only after that delivery has
 * succeeded.
 */
#include "game/store/InAppPurchasePopup.h"

#include <algorithm>
#include <cctype>

#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TweenSequence.h"
#include "engine/Tweens.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiGridLayout.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiScrollView.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiVerticalLayout.h"
#include "game/ads/AdsManager.h"
#include "game/boosters/IBoosterSystem.h"
#include "game/economy/EconomyEnumNames.h"
#include "game/economy/IGoldSystem.h"
#include "game/level/EnumNames.h"
#include "game/level/GameStateController.h"
#include "game/live/AnalyticsManager.h"
#include "game/paddles/PaddlesViewsController.h"
#include "game/popups/PopupFrame.h"
#include "game/popups/PopupTemplates.h"
#include "game/sound/SoundManager.h"
#include "game/store/BuyBundle.h"
#include "game/store/BuyCoinsBar.h"
#include "game/store/BuyItem.h"
#include "game/store/FirstItemPurchase.h"
#include "game/store/PurchaseDelivery.h"
#include "game/store/StoreIAP.h"
#include "game/store/StoreMessage.h"
#include "game/store/TabView.h"
#include "game/store/TabsController.h"
#include "game/ui/UiKit.h"
#include "platform/IKeyValueStore.h"

namespace bw {

namespace {

using namespace UiKit;

// The content is centred in the panel: it starts at 30 and is 940 wide, which leaves 30 of the
// 1000 on the right.
constexpr float PanelWidth = 1000.0f;
constexpr float TopOfContent = 265.0f;  // below the ribbon, the gold bar and the tabs
constexpr float ContentWidth = 940.0f;
// Three packs and two gaps of 25 make 3 * 290 + 2 * 25 = 920, the width of the grid (ContentWidth
// - 20). A wider pack needs fewer columns or smaller gaps.
constexpr Vec2 PackSize{290, 400};
constexpr Vec2 BundleSize{920, 290};
constexpr float SuccessSeconds = 1.9f;

// What a pack's card shows. The gold here is only for the card: the amount a purchase gives comes
// back from PurchaseDelivery, so a changed price table has to be matched here by hand.
struct PackLook {
  InAppPurchaseType Type;
  int Gold;
  const char* Art;
};
// The order here is the order on screen, filled into a grid of three columns, and also the order
// in which the cards appear.
constexpr PackLook Packs[] = {
    {InAppPurchaseType::item1, 200, "art/store/gold_1.svg"},  {InAppPurchaseType::item2, 500, "art/store/gold_2.svg"},
    {InAppPurchaseType::item3, 1100, "art/store/gold_3.svg"}, {InAppPurchaseType::item4, 2300, "art/store/gold_4.svg"},
    {InAppPurchaseType::item5, 4600, "art/store/gold_5.svg"}, {InAppPurchaseType::item6, 9000, "art/store/gold_6.svg"},
};

// What a bundle's card shows. It has no gold or booster counts because MakeBundle reads those from
// PurchaseGoods; MaxAvailable becomes the purchase limit of the BuyBundle.
struct BundleLook {
  InAppPurchaseType Type;
  const char* Title;
  const char* Art;
  int MaxAvailable;
};
constexpr BundleLook Bundles[] = {
    {InAppPurchaseType::bundle1, "Starter Bundle", "art/store/bundle_1.svg", 1},
    {InAppPurchaseType::bundle2, "Booster Bundle", "art/store/bundle_2.svg", 3},
    {InAppPurchaseType::bundle3, "Mega Bundle", "art/store/bundle_3.svg", 3},
    {InAppPurchaseType::bundle4, "Ultimate Bundle", "art/store/bundle_4.svg", 2},
};

// Builds the path from the enum's name in lower case, so a value named "Fireball" needs a file
// "art/boosters/fireball.svg". Renaming a booster type means renaming its picture too. The cast to
// unsigned char is there because std::tolower is undefined for negative char values.
std::string BoosterArt(BoosterType type) {
  std::string name(EnumName(type));
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "art/boosters/" + name + ".svg";
}

// Silent when the engine has no SoundManager.
void Click(Engine& engine) {
  if (SoundManager* sound = SoundManager::Of(engine)) sound->PlayClick();
}

// Reuses the button's own "BUY" label as the price text, in a smaller font. The button must have a
// label, as it is dereferenced without a test.
UiText& PriceLabel(UiButton& buy) {
  UiText* label = ButtonLabel(buy);
  label->FontSize = 36;
  return *label;
}

// Bottom-aligned in its row of 84, so the words sit nearer the cards they introduce than the ones
// above.
UiText& Heading(Engine& engine, GameObject& parent, const std::string& name, const std::string& text) {
  UiRect& rect = AddRect(engine, name, parent).SetSize({ContentWidth - 20, 84});
  UiText& t = AddText(rect.Object(), text, 46, TextDark, TextAlign::Left);
  t.VAlign = TextVAlign::Bottom;
  return t;
}

// Builds the visuals first and the BuyItem last, because the component is given pointers to the
// button and the labels. Object names end in the enum's name, which keeps them distinct between
// the cards.
BuyItem& MakePack(Engine& engine, GameObject& parent, Container& services, const PackLook& look) {
  const std::string id(EnumName(look.Type));
  UiRect& card = AddRect(engine, "StoreItem_" + id, parent).SetSize(PackSize);
  AddImage(card.Object(), "art/store/card.svg", false);
  UiRect& glow = AddRect(engine, "StoreItemGlow_" + id, card.Object()).PlaceFromTopLeft(15, 10, {260, 220});
  AddImage(glow.Object(), "art/ui/glow.svg", false).Alpha = 0.7f;
  UiRect& art = AddRect(engine, "StoreItemArt_" + id, card.Object()).PlaceFromTopLeft(35, 28, {220, 180});
  AddImage(art.Object(), look.Art, false).PreserveAspect = true;
  UiRect& amount = AddRect(engine, "StoreItemGold_" + id, card.Object()).PlaceFromTopLeft(70, 212, {200, 70});
  UiText& goldText = AddOutlinedText(amount.Object(), "", 54, OutlineDark, TextAlign::Left);
  UiRect& coin = AddRect(engine, "StoreItemCoin_" + id, card.Object()).PlaceFromTopLeft(18, 220, {52, 52});
  AddImage(coin.Object(), "art/ui/icon_coin.svg", false).PreserveAspect = true;
  UiButton& buy = AddButton(engine, "StoreBuy_" + id, card.Object(), "green", "BUY", 20, 296, 250);

  // The "double" badge on the card's corner: x2 and the gold the pack gives while doubled.
  UiRect& badge = AddRect(engine, "StoreDouble_" + id, card.Object()).SetAnchor({1, 1}).SetSize({150, 150});
  // Measured from the card's top right corner, so negative values pull the badge inwards: 22 to
  // the left and 20 down.
  badge.SetPosition({-22, -20});
  badge.Object().SetLocalRotation(-12.0f);
  AddImage(badge.Object(), "art/store/badge_double.svg", false).PreserveAspect = true;
  UiRect& times = AddRect(engine, "StoreDoubleTimes_" + id, badge.Object()).PlaceFromTopLeft(0, 26, {150, 60});
  AddOutlinedText(times.Object(), "x2", 50, RedDark);
  UiRect& doubled = AddRect(engine, "StoreDoubleGold_" + id, badge.Object()).PlaceFromTopLeft(0, 80, {150, 40});
  // The amount label starts empty; FirstItemPurchase::Setup writes it.
  auto& first = badge.Object().AddComponent<FirstItemPurchase>();
  first._goldAmount = &AddOutlinedText(doubled.Object(), "", 32, RedDark);

  // The container supplies the constructor's GameStateController; everything specific to this card
  // is assigned by hand below. The popup later finds the entry by InAppPurchaseType and subscribes
  // to BuyButton.
  auto& item = card.Object().AddInjectedComponent<BuyItem>(services);
  item.InAppPurchaseType = look.Type;
  item.BuyButton = &buy;
  item._priceText = &PriceLabel(buy);
  item._goldText = &goldText;
  item._goldAmount = look.Gold;
  item._firstItemPurchase = &first;
  return item;
}

// Unlike a pack, a bundle takes its gold and booster counts from PurchaseGoods, so the card
// follows that table. These texts are written once, while the card is built.
BuyBundle& MakeBundle(Engine& engine, GameObject& parent, Container& services, const BundleLook& look) {
  const std::string id(EnumName(look.Type));
  const PurchaseGoods goods = PurchaseGoods::Of(look.Type, false);
  UiRect& card = AddRect(engine, "StoreItem_" + id, parent).SetSize(BundleSize);
  AddImage(card.Object(), "art/store/bundle_card.svg", false);
  UiRect& glow = AddRect(engine, "StoreItemGlow_" + id, card.Object()).PlaceFromTopLeft(0, 20, {250, 250});
  AddImage(glow.Object(), "art/ui/glow.svg", false).Alpha = 0.6f;
  UiRect& art = AddRect(engine, "StoreItemArt_" + id, card.Object()).PlaceFromTopLeft(25, 45, {200, 200});
  AddImage(art.Object(), look.Art, false).PreserveAspect = true;
  UiRect& title = AddRect(engine, "StoreItemTitle_" + id, card.Object()).PlaceFromTopLeft(245, 24, {420, 66});
  AddOutlinedText(title.Object(), look.Title, 48, OutlineDark, TextAlign::Left);
  UiRect& coin = AddRect(engine, "StoreItemCoin_" + id, card.Object()).PlaceFromTopLeft(245, 100, {56, 56});
  AddImage(coin.Object(), "art/ui/icon_coin.svg", false).PreserveAspect = true;
  UiRect& gold = AddRect(engine, "StoreItemGold_" + id, card.Object()).PlaceFromTopLeft(312, 96, {300, 64});
  AddOutlinedText(gold.Object(), FormatN0(goods.Gold), 50, OutlineDark, TextAlign::Left);
  for (std::size_t i = 0; i < PurchaseGoods::BundleBoosters.size(); ++i) {
    const BoosterType booster = PurchaseGoods::BundleBoosters[i];
    const std::string name = "StoreItemBooster_" + id + "_" + std::string(EnumName(booster));
    // Each icon is 64 wide and steps by 68, which leaves gaps of 4: the first three start at 245,
    // 313 and 381.
    UiRect& icon =
        AddRect(engine, name, card.Object()).PlaceFromTopLeft(245 + static_cast<float>(i) * 68, 178, {64, 64});
    AddImage(icon.Object(), BoosterArt(booster), false).PreserveAspect = true;
    // The count hangs on the icon's bottom right corner as its child, so it moves along with the
    // icon.
    UiRect& count = AddRect(engine, name + "Count", icon.Object()).SetAnchor({1, 0}).SetSize({60, 36});
    count.SetPosition({-8, 6});
    AddOutlinedText(count.Object(), "x" + std::to_string(goods.BoostersEach), 30, OutlineDark, TextAlign::Right);
  }
  UiRect& tag = AddRect(engine, "StoreAvailable_" + id, card.Object()).PlaceFromTopLeft(675, 24, {225, 64});
  AddImage(tag.Object(), "art/ui/pill.svg", false);
  UiText& available = AddOutlinedText(AddRect(engine, "StoreAvailableText_" + id, tag.Object()).Stretch().Object(), "",
                                      30, OutlineDark);
  UiButton& buy = AddButton(engine, "StoreBuy_" + id, card.Object(), "green", "BUY", 670, 152, 230);

  auto& bundle = card.Object().AddInjectedComponent<BuyBundle>(services);
  bundle.InAppPurchaseType = look.Type;
  bundle.BuyButton = &buy;
  bundle._priceText = &PriceLabel(buy);
  bundle._availableText = &available;
  bundle._maxAvailable = look.MaxAvailable;
  // Must come after the limit and the label are assigned, since it works from them. OnStart skips
  // entries that are not active by the time it runs.
  bundle.RefreshLimit();
  return bundle;
}

// A scroll view filling `area`, with a vertical layout as its content.
GameObject& ScrollContent(Engine& engine, GameObject& area, const std::string& name, UiScrollView** scroll) {
  // The viewport keeps the size of the area while the content inside it grows with its children,
  // which is what gives the list something to scroll.
  UiRect& viewport = AddRect(engine, name + "List", area).Stretch();
  auto& view = viewport.Object().AddComponent<UiScrollView>();
  UiRect& content = AddRect(engine, name + "ListContent", viewport.Object());
  view.SetContent(content);
  auto& layout = content.Object().AddComponent<UiVerticalLayout>();
  layout.Spacing = 20;
  layout.Padding = {10, 10, 0, 30};
  layout.FitContentHeight = true;
  // The caller may pass null when it has no use for the view, as the paddles tab does; the gold
  // tab keeps it to scroll back from the gold bar.
  if (scroll) *scroll = &view;
  // The list fades out at its foot, so a card cut by the edge reads as "more below".
  UiRect& fade = AddRect(engine, name + "Fade", area).SetAnchors({0, 0}, {1, 0}).SetPivot({0.5f, 0});
  // The anchors span the area's full width, so a width delta of 0 keeps that width and 90 is the
  // height. The fade is a child of the area, not of the content, and so stays in place while the
  // list scrolls.
  fade.SizeDelta = {0, 90};
  AddImage(fade.Object(), "art/store/list_fade.svg", false);
  return content.Object();
}

// Makes the tab's button and ties it to the content it stands for. Neither tab is selected here;
// that is up to the TabsController.
TabView& MakeTab(Engine& engine, GameObject& panel, const std::string& name, const std::string& label,
                 const std::string& icon, float left, GameObject& content) {
  UiRect& rect = AddRect(engine, name, panel).PlaceFromTopLeft(left, 138, {272, 108});
  UiImage& image = AddImage(rect.Object(), "art/store/tab_normal.svg", true);
  auto& button = rect.Object().AddComponent<UiButton>();
  button.PressedScale = 0.96f;
  UiRect& iconRect = AddRect(engine, name + "Icon", rect.Object()).SetAnchor({0, 0.5f}).SetSize({62, 62});
  iconRect.SetPosition({52, 4});
  AddImage(iconRect.Object(), icon, false).PreserveAspect = true;
  UiRect& text = AddRect(engine, name + "Text", rect.Object()).Stretch();
  // Narrows the stretched label from 272 to 172, and the shift of 42 to the right then leaves the
  // left side free for the icon.
  text.SizeDelta = {-100, 0};
  text.SetPosition({42, 4});
  AddOutlinedText(text.Object(), label, 42);
  auto& tab = rect.Object().AddComponent<TabView>();
  tab._tabImage = &image;
  tab._tabSelected = "art/store/tab_selected.svg";
  tab._tabNormal = "art/store/tab_normal.svg";
  tab._tabContent = &content;
  tab._tabButton = &button;
  return tab;
}

}  // namespace

InAppPurchasePopup::InAppPurchasePopup(IGoldSystem& goldSystem, IBoosterSystem& boosterSystem,
                                       PurchaseDelivery& delivery, GameStateController& switches)
    : _goldSystem(goldSystem), _boosterSystem(boosterSystem), _delivery(delivery), _switches(switches) {}

// The builder runs when a store popup is built, not at registration, so it takes everything it
// needs from the PopupBuild. All the popup's fields are set before it returns.
void InAppPurchasePopup::Register(PopupTemplates& templates) {
  templates.Register(Path, [](const PopupBuild& b) -> Popup& {
    Engine& engine = b.GetEngine;
    // As tall as the screen allows, the ribbon kept on screen: a phone shows more at once.
    const UiCanvas* canvas = b.Parent.GetComponent<UiCanvas>();
    // Without a canvas on the parent a height of 1920 is assumed.
    const float screenHeight = canvas ? canvas->Size().y : 1920.0f;
    // A screen of 1700 gives a panel of 1430. One of 1920 would give 1650 and is held to 1640; one
    // of 1200 would give 930 and is raised to 1000.
    const float panelHeight = std::clamp(screenHeight - 270.0f, 1000.0f, 1640.0f);
    PopupFrame f = PopupFrame::Create(b, "Store", {PanelWidth, panelHeight}, "Store", /*withClose=*/true);
    GameObject& panel = *f.Panel;
    auto& popup = f.Root->AddInjectedComponent<InAppPurchasePopup>(b.Services);

    // The bar does not follow the wallet by itself here: OnPurchaseSuccess hands it the old and
    // the new total, so it counts up at the moment the success is shown.
    BuyCoinsBar& bar = BuyCoinsBar::Create(engine, panel, b.Services, /*listenToGoldChange=*/false);
    bar.Object().GetComponent<UiRect>()->PlaceFromTopLeft(40, 137, {340, 110});
    popup._buyCoinsBar = &bar;

    UiRect& area = AddRect(engine, "StoreContent", panel)
                       .PlaceFromTopLeft(30, TopOfContent, {ContentWidth, panelHeight - TopOfContent - 70});
    // Both tabs fill the same area on top of each other, so only one of them may be shown at a
    // time.
    UiRect& goldTab = AddRect(engine, "StoreGoldTab", area.Object()).Stretch();
    UiRect& paddlesTab = AddRect(engine, "StorePaddlesTab", area.Object()).Stretch();

    // Gold: the six packs in a grid, then the bundles still on sale.
    GameObject& gold = ScrollContent(engine, goldTab.Object(), "StoreGold", &popup._goldScroll);
    Heading(engine, gold, "StoreGoldHeading", "Gold Packs");
    // The height of 10 is only a start: the layout fits it to its rows. Six packs in three columns
    // make two rows, 2 * 400 + 25 = 825.
    UiRect& grid = AddRect(engine, "StoreGoldPacks", gold).SetSize({ContentWidth - 20, 10});
    auto& gridLayout = grid.Object().AddComponent<UiGridLayout>();
    gridLayout.CellSize = PackSize;
    gridLayout.Spacing = {25, 25};
    gridLayout.Columns = 3;
    gridLayout.FitContentHeight = true;
    for (const PackLook& look : Packs) popup._items.push_back(&MakePack(engine, grid.Object(), b.Services, look));
    Heading(engine, gold, "StoreBundlesHeading", "Bundles");
    // Bundles are appended after the packs, so _items runs in the order of the screen from top to
    // bottom, and OnStart staggers the cards in that order.
    for (const BundleLook& look : Bundles) popup._items.push_back(&MakeBundle(engine, gold, b.Services, look));

    // Paddles: the paddle store.
    GameObject& paddles = ScrollContent(engine, paddlesTab.Object(), "StorePaddles", nullptr);
    PaddlesViewsController& paddleStore = PaddlesViewsController::Create(engine, paddles, b.Services);
    popup._paddlesViews = &paddleStore;

    auto& tabs = panel.AddComponent<TabsController>();
    // The position in this list is the tab's index. Setup casts StoreType to that index, and
    // OnStart and the gold bar use 0 for gold, so a reordering must change all of them together.
    tabs._tabViews = {
        &MakeTab(engine, panel, "StoreTabGold", "Gold", "art/ui/icon_coin.svg", 408, goldTab.Object()),
        &MakeTab(engine, panel, "StoreTabPaddles", "Paddles", "art/store/icon_paddle.svg", 690, paddlesTab.Object())};
    tabs.Init();
    // Both tabs start unselected. Setup chooses one, or OnStart does when Setup was not called.
    for (TabView* tab : tabs._tabViews) tab->SetupTab(false);
    popup._tabsController = &tabs;

    // The message line, over the top of either tab's list.
    StoreMessage& message = StoreMessage::Create(engine, panel, 30, TopOfContent + 10, ContentWidth);
    // The paddle store shares the popup's bar, tabs and message line instead of having its own.
    // They are handed over here because the tabs and the message are created after it.
    paddleStore._buyCoinsBar = &bar;
    paddleStore._tabsController = &tabs;
    paddleStore._messageTitle = message._messageTitle;
    paddleStore._messageDescription = message._messageDescription;
    paddleStore._messageAnimation = &message;

    // The purchase's success: "+N" and "N Gold Received!" over a burst of light.
    UiRect& success = AddRect(engine, "StoreSuccess", *f.Root).Stretch();
    // The success display belongs to the root, not the panel, so its dimming covers more than the
    // panel. With raycasts off, taps pass through it and the store stays usable while it shows.
    auto& successGroup = success.Object().AddComponent<UiGroup>();
    successGroup.BlocksRaycasts = false;
    AddImage(AddRect(engine, "StoreSuccessDim", success.Object()).Stretch().Object(), "art/ui/dim.svg", false).Alpha =
        0.75f;
    UiRect& burst = AddRect(engine, "StoreSuccessBurst", success.Object()).SetSize({900, 900});
    burst.SetPosition({0, 80});
    AddImage(burst.Object(), "art/ui/burst.svg", false);
    // A full turn in 12 seconds is 30 degrees a second. Linear easing keeps that speed across the
    // end of a turn, where another curve would make the burst slow down or jerk.
    Tweens::LocalRotate(burst.Object(), -360.0f, 12.0f).SetEase(Ease::Linear).SetLoops(-1);
    UiRect& coins = AddRect(engine, "StoreSuccessCoins", success.Object()).SetSize({380, 380});
    coins.SetPosition({0, 130});
    AddImage(coins.Object(), "art/ui/coins_pile.svg", false).PreserveAspect = true;
    UiRect& plus = AddRect(engine, "StoreSuccessGold", success.Object()).SetSize({900, 150});
    plus.SetPosition({0, -120});
    popup._goldPurchased = &AddOutlinedText(plus.Object(), "", 120, OrangeDark);
    popup._goldPurchased->Color = GoldLight;
    UiRect& words = AddRect(engine, "StoreSuccessText", success.Object()).SetSize({900, 90});
    words.SetPosition({0, -250});
    popup._goldDescriptionPurchased = &AddOutlinedText(words.Object(), "", 62);
    popup._purchaseSuccess = &success.Object();
    // Hidden until ShowPurchaseSuccess has a result to show.
    success.Object().SetActive(false);

    popup._closeButton = f.CloseButton;
    // The back action takes the same path as the close button, with its click sound and its guard
    // against closing twice.
    f.OnBack([&popup] { popup.OnClickClose(); });
    return popup;
  });
}

// The numeric value of storeType is used as the tab index, with no range check here. The opening
// is logged and sent to analytics even when there is no tabs controller.
void InAppPurchasePopup::Setup(const std::string& triggerBy, StoreType storeType) {
  _triggerBy = triggerBy;
  Log::Info("Store opened from {}", triggerBy);
  if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->SendStoreOpen(triggerBy);
  if (_tabsController) _tabsController->SetupTab(static_cast<int>(storeType));
}

// Negative means that no tab is chosen or that there is no tabs controller.
int InAppPurchasePopup::CurrentTab() const { return _tabsController ? _tabsController->_currentTab : -1; }

// A linear search, which suits a list of ten. Null is the normal answer for a product this store
// has no card for.
BuyBase* InAppPurchasePopup::Entry(InAppPurchaseType type) const {
  for (BuyBase* item : _items)
    if (item->InAppPurchaseType == type) return item;
  return nullptr;
}

void InAppPurchasePopup::OnStart() {
  Popup::OnStart();
  // Opened without a setup (a generic store button): the gold tab, silently.
  if (_tabsController && _tabsController->_currentTab < 0) _tabsController->SetupTab(0);
  // Cards appear one after another, 0.04 seconds apart. Skipped entries do not advance the delay,
  // so a hidden bundle leaves no pause; with all ten active the last one starts at 0.1 + 9 * 0.04
  // = 0.46.
  float delay = 0.1f;
  for (BuyBase* item : _items) {
    // An inactive entry gets neither a click handler nor its appearance, so one activated after
    // this point would not react to its button.
    if (!item->IsActive || !item->BuyButton) continue;
    const InAppPurchaseType type = item->InAppPurchaseType;
    // The handler keeps the product type by value, not the card, and Buy needs nothing more.
    _subscriptions += item->BuyButton->OnClick.Subscribe([this, type](const UiClick&) { Buy(type); });
    item->Show(delay);
    delay += 0.04f;
  }
  if (_closeButton) _subscriptions += _closeButton->OnClick.Subscribe([this](const UiClick&) { OnClickClose(); });
  if (_buyCoinsBar) {
    // A press on another tab goes through OnClickTab. On the gold tab there is nothing to switch,
    // so only the click is played. Either way the gold list returns to its start.
    _buyCoinsBar->OnPressed = [this] {
      if (!_tabsController || _tabsController->_currentTab != 0) {
        if (_tabsController) _tabsController->OnClickTab(0);
      } else {
        Click(GetEngine());
      }
      if (_goldScroll) _goldScroll->SetScrollPosition(0);
    };
  }
  // Purchases are taken while the popup is open, up to its close.
  if (StoreIAP* store = StoreIAP::Instance()) {
    // Kept apart from _subscriptions so that the close callback can end it by itself, at the close
    // and not at the popup's destruction. A purchase reported after that is no longer taken here.
    // The handler's true or false is dropped.
    _purchases = store->OnPurchaseSuccess.Subscribe([this](const Product& product) { OnPurchaseSuccess(product); });
    onClose.push_back([this] { _purchases.Dispose(); });
  }
  if (AdsManager* ads = AdsManager::Instance()) ads->HideBanner();
}

bool InAppPurchasePopup::OnPurchaseSuccess(const Product& product) {
  // The product id must be the name of an enum value and stand for a gold pack or a bundle. The
  // goods looked up here serve only for that test; the amounts shown later come from the
  // delivery's result.
  const std::optional<InAppPurchaseType> kind = EnumFromName<InAppPurchaseType>(product.DefinitionId);
  const PurchaseGoods goods = PurchaseGoods::Of(product.DefinitionId, false);
  if (!kind || (!goods.IsGoldPack && !goods.IsBundle)) return false;  // an offer's, delivered by its own popup
  // Read before the delivery, which changes the wallet; afterwards the bar would have no old total
  // to count up from.
  const int previous = _goldSystem.Gold().Value();
  // The double gold switch is read at delivery, so its state at this moment counts, not the one
  // when the button was pressed.
  const PurchaseDelivery::Result result = _delivery.Deliver(product, _switches.ItemPurchaseX2);
  // Nothing is celebrated unless the goods were really given.
  if (!result.Delivered()) return false;
  if (_buyCoinsBar) _buyCoinsBar->OnCoinsChanged(previous, _goldSystem.Gold().Value());
  // Uses the delivered amount, which may differ from the plain amount in the pack's table.
  ShowPurchaseSuccess(result.Goods.Gold);
  // For a gold pack, or when Entry finds nothing, the cast gives null and the step is skipped. It
  // follows the delivery, which has stored the bundle count by then.
  if (auto* bundle = dynamic_cast<BuyBundle*>(Entry(*kind))) bundle->BundlePurchased();
  if (SoundManager* sound = SoundManager::Of(GetEngine())) sound->PlayBuySound();
  return true;
}

// The number is written without a thousands separator, so 1100 reads "+1100" and "1100 Gold
// Received!", while the bundle cards format theirs with FormatN0.
void InAppPurchasePopup::ShowPurchaseSuccess(int goldPurchased) {
  if (_goldPurchased) _goldPurchased->Text = "+" + std::to_string(goldPurchased);
  if (_goldDescriptionPurchased) _goldDescriptionPurchased->Text = std::to_string(goldPurchased) + " Gold Received!";
  // The Ref gives null once the object is gone, so the texts may be set with nothing left to show.
  GameObject* success = _purchaseSuccess.Get();
  if (!success) return;
  // Ends the previous showing first. With a second purchase one second after the first, the old
  // tween would otherwise still be running and could hide the new message after 0.9 seconds
  // instead of 1.9.
  _successTween.Kill();
  _successTween = UiKit::ShowForAWhile(*success, SuccessSeconds);
}

void InAppPurchasePopup::OnClickClose() {
  // The close button and the back action both lead here, and a second press during the closing
  // must not close again or click.
  if (IsClosing()) return;
  Click(GetEngine());
  Close();
}

// Starts the payment and returns without waiting for its outcome. No goods are given here. A press
// while the popup is closing is ignored, and without a StoreIAP the attempt is only logged as an
// error.
void InAppPurchasePopup::Buy(InAppPurchaseType buyType) {
  if (IsClosing()) return;
  Click(GetEngine());
  if (StoreIAP* store = StoreIAP::Instance())
    store->Buy(buyType);
  else
    Log::Error("No purchasing service to buy {} with", EnumName(buyType));
}

}  // namespace bw
