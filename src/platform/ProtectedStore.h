#pragma once
// Values the player should not edit by hand (currency, purchases), kept in the ordinary
// key-value store but encrypted and authenticated with a per-install secret.
//
// Stored key:   "p:" + hex of a keyed hash of the name, so names are not readable and
//               cannot clash with plain keys.
// Stored value: base64 of nonce + secretbox(type byte + value bytes), boxed with a key
//               derived for that name, so a value copied onto another name fails to open.
// A value that fails to authenticate reads as missing (the default) and logs one line
// naming the key. Restoring an older authentic value is not detected.
//
// The secret is <folder>/install.key: 32 random bytes, created once, owner-only (0600).
// - missing: a new key is written (atomically: a half-written key file never exists).
// - not 32 bytes or not a regular file: it cannot be a key this game wrote; it is moved
//   aside to install.key.bad-<unix time> (never deleted) and a new key is made. Values
//   written under the old key read as missing.
// - present but unreadable (I/O or permission error): left alone, because it may be
//   readable next launch; the store is then locked: reads give defaults, writes fail.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/IKeyValueStore.h"

namespace bw {

class ProtectedStore final {
 public:
  static constexpr const char* KeyFileName = "install.key";
  static constexpr std::string_view KeyPrefix = "p:";

  // `store` must outlive the protected store. Never returns null; see IsLocked().
  static std::unique_ptr<ProtectedStore> Open(IKeyValueStore& store, const std::filesystem::path& keyFolder);

  ~ProtectedStore();
  ProtectedStore(const ProtectedStore&) = delete;
  ProtectedStore& operator=(const ProtectedStore&) = delete;

  // True when a row exists for the name and authenticates (whatever its type).
  bool HasKey(std::string_view key);
  int32_t GetInt(std::string_view key, int32_t def = 0);
  bool SetInt(std::string_view key, int32_t value);
  std::string GetString(std::string_view key, std::string_view def = "");
  bool SetString(std::string_view key, std::string_view value);
  bool DeleteKey(std::string_view key);

  // No usable install key: every read gives the default and every write fails.
  bool IsLocked() const { return !_unlocked; }

 private:
  static constexpr size_t SecretBytes = 32;
  enum class ValueType : uint8_t { Int = 1, Text = 2 };

  ProtectedStore(IKeyValueStore& store, const std::array<uint8_t, SecretBytes>* installKey);
  std::string StoredKey(std::string_view key) const;
  bool Seal(std::string_view key, ValueType type, std::string_view payload);
  // Decrypts the stored value of `key`; false when absent or not authentic (logged).
  bool Unseal(std::string_view key, ValueType* type, std::string* payload);

  IKeyValueStore& _store;
  bool _unlocked = false;
  std::array<uint8_t, SecretBytes> _nameKey{};  // keyed hash of names; wiped on destruction
  std::array<uint8_t, SecretBytes> _boxKey{};   // derives each name's box key; wiped on destruction
};

}  // namespace bw
