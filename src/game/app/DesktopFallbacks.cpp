/*
 * Both fallbacks try the desktop first and turn to the NoticeBar only when that fails, checking at
 * each use that the bar still exists.
 */
#include "game/app/DesktopFallbacks.h"

#include "engine/Log.h"
#include "game/ui/NoticeBar.h"
#include "platform/StorePageOpener.h"

namespace bw {

StorePageWithNotice::StorePageWithNotice(IStorePageOpener& inner, NoticeBar* notices)
    : _inner(inner), _notices(notices) {}

std::string StorePageWithNotice::NoticeText(const std::string& url) {
  return "Thank you! Rate Brickwork on its store page: " + url;
}

bool StorePageWithNotice::OpenStorePage(const std::string& url) {
  if (_inner.OpenStorePage(url)) return true;
  if (!IsSafeStoreUrl(url)) return false;
  // The result stays false even when the notice appears, because no page was opened.
  if (NoticeBar* notices = _notices.Get()) notices->Show(NoticeText(url));
  return false;
}

LocalNotifications::Presenter NoticeFallbackPresenter(LocalNotifications*& notifications, NoticeBar* notices) {
  Ref<NoticeBar> bar(notices);
  // The pointer is captured by reference, so one filled in after this presenter is made is still
  // seen.
  return [&notifications, bar](const LocalNotifications::Notice& n) {
    if (notifications && notifications->ShowOnDesktop(n)) return true;
    NoticeBar* shown = bar.Get();
    if (!shown) return false;
    Log::Info("Reminder {} shown in the game (no notification service): {} - {}", n.Id, n.Title, n.Text);
    shown->Show(n.Title + " " + n.Text);
    return true;
  };
}

}  // namespace bw
