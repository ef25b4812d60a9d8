#pragma once
// The purchasing service's own payment sheet, drawn above everything by the game's view of it
// (as a phone's store draws its sheet over the game): the product, its price and the choices.

#include <optional>
#include <string>
#include <string_view>

namespace bw {

struct PaymentSheet {
  bool Showing = false;
  std::string ProductId;
  std::string Title;      // the store's title of the product
  std::string PriceText;  // the price as the store shows it ("$1.99")
  std::string Account;    // who pays ("sandbox account")
};

// How payment sheets end, for scripts and tests (the window waits for the player's choice):
//   approve  the payment goes through
//   cancel   the player closes the sheet
//   fail     the payment is declined
//   pending  the player chooses "Pay later": the order waits until it is settled
enum class SheetEnd { Player, Approve, Cancel, Fail, Pending };

std::optional<SheetEnd> SheetEndFromWord(std::string_view word);  // "approve" .. "pending"
inline constexpr const char* SheetEndWords = "approve|cancel|fail|pending";

}  // namespace bw
