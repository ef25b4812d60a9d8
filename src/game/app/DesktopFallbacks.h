#pragma once
// What the game does where the desktop lacks a helper program: the rating prompt's store page
// and the reminders then reach the player as a short notice in the game (NoticeBar) instead of
// nothing - the store page's address to open by hand, the reminder's words.

#include <string>

#include "engine/Lifetime.h"
#include "platform/IStorePageOpener.h"
#include "platform/LocalNotifications.h"

namespace bw {

class NoticeBar;

// Opens the store page through `inner`; when that cannot (no xdg-open, or it did not start) a
// good address is shown as a notice. A refused address is not shown.
class StorePageWithNotice final : public IStorePageOpener {
 public:
  StorePageWithNotice(IStorePageOpener& inner, NoticeBar* notices);  // inner not owned
  bool OpenStorePage(const std::string& url) override;

  static std::string NoticeText(const std::string& url);

 private:
  IStorePageOpener& _inner;
  Ref<NoticeBar> _notices;
};

// A reminder's words as a notice when `desktop` (the notification service) cannot show it.
// `notifications` must outlive the presenter; the notice bar may go first.
LocalNotifications::Presenter NoticeFallbackPresenter(LocalNotifications*& notifications, NoticeBar* notices);

}  // namespace bw
