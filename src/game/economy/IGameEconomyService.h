#pragma once
// Hands out the current instance of an economy record by its type. Ask at the moment of use
// and do not keep the pointer across a remote update.
//
//   const BoostersEconomy* prices = economy.GetEconomy<BoostersEconomy>();
//   if (prices) price = prices->GetBooster(BoosterType::Aim)->Price;

#include <string_view>
#include <typeindex>

#include "engine/Log.h"
#include "game/economy/IGameEconomy.h"

namespace bw {

class GameEconomyInstaller;

class IGameEconomyService {
 public:
  virtual ~IGameEconomyService() = default;

  // Rebuilds the table from the installer's records (not WelcomeBackEconomy, which is only
  // injected). The installer must outlive the service; calling again is safe.
  virtual void Setup(GameEconomyInstaller& installer) = 0;

  // The current record of type T, or null with the log line "Economy not found <T>".
  template <class T>
  T* GetEconomy() {
    IGameEconomy* found = Find(std::type_index(typeid(T)));
    if (!found) {
      Log::Error("Economy not found {}", T::TypeName);
      return nullptr;
    }
    return static_cast<T*>(found);
  }

 protected:
  virtual IGameEconomy* Find(std::type_index type) = 0;
};

}  // namespace bw
