// What the special offers read from outside: the stored rotation ("OfferDataModel") and the
// offers being bought ("OfferCheckout"), as texts, and a downloaded picture, as the bytes a
// server sent (decoded under the game's limits). The input is fed to each of them.

#include <memory>
#include <string>

#include "FuzzTarget.h"
#include "engine/render/PictureDecoder.h"
#include "game/offers/OfferCheckout.h"
#include "game/offers/OfferDataModel.h"
#include "game/offers/SpecialOfferService.h"
#include "platform/SqliteKeyValueStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bw::fuzz::Quiet();
  static const std::unique_ptr<bw::SqliteKeyValueStore> store = bw::SqliteKeyValueStore::OpenInMemory();
  const std::string_view input = bw::fuzz::Text(data, size);

  std::string error;
  if (auto model = bw::OfferDataModel::FromJsonText(input, &error)) {
    const std::string again = model->ToJsonText();
    (void)bw::OfferDataModel::FromJsonText(again, &error);
  }

  store->SetString(bw::OfferCheckout::Key, input);
  bw::OfferCheckout checkout(*store);
  if (auto offer = checkout.Find("offer1")) checkout.Record(*offer);
  checkout.Clear("offer2");

  using Service = bw::SpecialOfferService;
  const bw::PictureDecodeResult picture =
      bw::DecodePicture(input, {Service::MaxPictureBytes, Service::MaxPictureSide, Service::MaxPictureSide});
  if (picture.Picture &&
      picture.Picture->Pixels.size() != static_cast<std::size_t>(picture.Picture->Width) * picture.Picture->Height)
    __builtin_trap();  // a picture is always as many pixels as its size says
  return 0;
}
