/*
 * Stores named ints and texts as encrypted rows of an ordinary key-value store and reads them
 * back. Opening obtains a 32-byte secret from disk, and the constructor derives two keys from it:
 * one turns names into row keys, the other gives each name its own box key. Setters go through
 * Seal and getters through Unseal; both rely on the same byte layout and key derivation, so a
 * change to one must be matched in the other. Without a secret the object still exists but is
 * locked, and reads, writes and deletes stop before they reach the store.
 */
#include "platform/ProtectedStore.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/Log.h"

namespace bw {
namespace {

// The context and both subkey numbers feed the derivation, so changing any of them yields other
// keys, and rows already saved are no longer found.
constexpr char KdfContext[crypto_kdf_CONTEXTBYTES + 1] = "BWprotct";  // 8 chars, fixed forever
constexpr uint64_t NameSubkeyId = 1;
constexpr uint64_t BoxSubkeyId = 2;

// The bytes of text; never null, even for an empty view.
const uint8_t* Bytes(std::string_view text) {
  // Static, so the address handed out for a null view stays valid after the return.
  static constexpr uint8_t Empty = 0;
  return text.data() ? reinterpret_cast<const uint8_t*>(text.data()) : &Empty;
}

bool SodiumReady() {
  // sodium_init gives 0 the first time and 1 when the library was already started, so both count
  // as ready.
  static const bool ready = sodium_init() >= 0;  // once, thread-safe
  return ready;
}

enum class KeyFileOutcome { Loaded, Missing, Bad, Unreadable };

// Reads <folder>/install.key into *secret when it is a regular file of exactly the right size.
KeyFileOutcome ReadKeyFile(const std::filesystem::path& file, std::array<uint8_t, 32>* secret, std::string* why) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // The one failure that leaves *why unset: the caller goes on to create a key and has nothing
    // to report.
    if (errno == ENOENT) return KeyFileOutcome::Missing;
    *why = std::strerror(errno);
    return errno == ELOOP ? KeyFileOutcome::Bad : KeyFileOutcome::Unreadable;  // ELOOP: a symlink
  }
  struct stat st {};
  KeyFileOutcome outcome = KeyFileOutcome::Loaded;
  // Checks the open descriptor rather than the path, so type, size and mode belong to the very
  // file that is read below.
  if (::fstat(fd, &st) != 0) {
    *why = std::strerror(errno);
    outcome = KeyFileOutcome::Unreadable;
  } else if (!S_ISREG(st.st_mode) || st.st_size != static_cast<off_t>(secret->size())) {
    *why = fmt::format("expected a {}-byte file, found {} bytes", secret->size(), static_cast<long long>(st.st_size));
    outcome = KeyFileOutcome::Bad;
  } else {
    size_t got = 0;
    // A read may return fewer bytes than asked, say 20 and then 12, so it continues at the offset
    // reached. An interrupted call is retried; end of file or an error leaves got below 32.
    while (got < secret->size()) {
      const ssize_t n = ::read(fd, secret->data() + got, secret->size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    if (got != secret->size()) {
      *why = "short read";
      // Unreadable rather than Bad, so a file whose size looked right stays in place instead of
      // being moved aside.
      outcome = KeyFileOutcome::Unreadable;
    } else if ((st.st_mode & 077) != 0) {
      // The mask 077 picks the group and other bits: mode 0644 leaves 044 and is tightened, 0600
      // leaves 0 and is not touched.
      Log::Warning("Install key {} was readable by others; making it owner-only", file.string());
      ::fchmod(fd, 0600);
    }
  }
  ::close(fd);
  return outcome;
}

// Continues after partial writes. On an error errno is left as write set it, for the caller's
// message.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Writes a fresh secret to a private temporary file, then links it into place, so
// install.key is either absent or complete, and a key made meanwhile by another process
// is never replaced. On success *secret holds the key now in the file.
bool CreateKeyFile(const std::filesystem::path& file, std::array<uint8_t, 32>* secret, std::string* why) {
  // The temporary file sits beside the final one because a hard link cannot cross file systems.
  const std::filesystem::path temp =
      fmt::format("{}.new-{}-{:08x}", file.string(), static_cast<long>(::getpid()), randombytes_random());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    *why = fmt::format("cannot create {}: {}", temp.string(), std::strerror(errno));
    return false;
  }
  randombytes_buf(secret->data(), secret->size());
  // fchmod sets the exact mode whatever the umask removed at creation. The fsync comes before the
  // link, so install.key does not name bytes that have yet to reach the disk. The chain stops at
  // the first failure, which is the one errno describes.
  const bool written = ::fchmod(fd, 0600) == 0 && WriteAll(fd, secret->data(), secret->size()) && ::fsync(fd) == 0;
  // Saved at once, since close and unlink may overwrite errno.
  const int writeErrno = errno;
  ::close(fd);
  if (!written) {
    ::unlink(temp.c_str());
    *why = fmt::format("cannot write {}: {}", temp.string(), std::strerror(writeErrno));
    return false;
  }

  // link fails with EEXIST when the name is taken, where a rename would replace the other key.
  const bool linked = ::link(temp.c_str(), file.c_str()) == 0;
  const int linkErrno = errno;
  ::unlink(temp.c_str());
  if (!linked) {
    // Another process got there first: its key overwrites the random bytes in *secret, so both
    // processes work with the same one.
    if (linkErrno == EEXIST) return ReadKeyFile(file, secret, why) == KeyFileOutcome::Loaded;
    *why = fmt::format("cannot create {}: {}", file.string(), std::strerror(linkErrno));
    return false;
  }
  // Make the new name itself durable, not only the bytes.
  const int dir = ::open(file.parent_path().empty() ? "." : file.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

// Loads the install key, creating it when missing; nullopt when the store must stay locked.
std::optional<std::array<uint8_t, 32>> LoadInstallKey(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / ProtectedStore::KeyFileName;
  std::array<uint8_t, 32> secret{};
  std::string why;
  switch (ReadKeyFile(file, &secret, &why)) {
    case KeyFileOutcome::Loaded:
      return secret;
    case KeyFileOutcome::Unreadable:
      Log::Error("Install key {} cannot be read ({}); protected values are unavailable this run", file.string(), why);
      return std::nullopt;
    case KeyFileOutcome::Bad: {
      // Not something this game wrote (it only ever links complete keys into place), so it
      // cannot open existing values; keep it for inspection and start a new key.
      std::filesystem::path aside = fmt::format("{}.bad-{}", file.string(), static_cast<long long>(std::time(nullptr)));
      // symlink_status looks at the link itself, so a dangling symlink also counts as a taken
      // name. If .bad-100 exists, the next tries are .bad-100.2 and .bad-100.3.
      for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(aside)); ++n)
        aside = fmt::format("{}.bad-{}.{}", file.string(), static_cast<long long>(std::time(nullptr)), n);
      std::error_code ec;
      std::filesystem::rename(file, aside, ec);
      // With the old file still in place, CreateKeyFile would only meet EEXIST and read the same
      // bad file again, so this run stays locked.
      if (ec) {
        Log::Error(
            "Install key {} is not valid ({}) and cannot be moved aside ({}); protected values are "
            "unavailable this run",
            file.string(), why, ec.message());
        return std::nullopt;
      }
      Log::Error(
          "Install key {} is not valid ({}); moved it to {} and made a new key, older protected values "
          "will read as missing",
          file.string(), why, aside.filename().string());
      break;
    }
    case KeyFileOutcome::Missing:
      break;
  }
  if (!CreateKeyFile(file, &secret, &why)) {
    // A failed creation may already have filled the buffer with random bytes.
    sodium_memzero(secret.data(), secret.size());
    Log::Error("Install key: {}; protected values are unavailable this run", why);
    return std::nullopt;
  }
  return secret;
}

}  // namespace

std::unique_ptr<ProtectedStore> ProtectedStore::Open(IKeyValueStore& store, const std::filesystem::path& keyFolder) {
  if (!SodiumReady()) {
    Log::Error("Protected store: the crypto library failed to start; protected values are unavailable");
    // The constructor is private, so make_unique cannot call it.
    return std::unique_ptr<ProtectedStore>(new ProtectedStore(store, nullptr));
  }
  auto secret = LoadInstallKey(keyFolder);
  std::unique_ptr<ProtectedStore> result(new ProtectedStore(store, secret ? &*secret : nullptr));
  // The constructor only derives from the secret and keeps no pointer to it, so this copy can be
  // wiped now.
  if (secret) sodium_memzero(secret->data(), secret->size());
  return result;
}

ProtectedStore::ProtectedStore(IKeyValueStore& store, const std::array<uint8_t, SecretBytes>* installKey)
    : _store(store), _unlocked(installKey != nullptr) {
  static_assert(SecretBytes == crypto_kdf_KEYBYTES && SecretBytes == crypto_secretbox_KEYBYTES);
  // No keys are derived here, so StoredKey must not be used while locked; Seal, Unseal and
  // DeleteKey test _unlocked before they call it.
  if (!installKey) return;
  crypto_kdf_derive_from_key(_nameKey.data(), _nameKey.size(), NameSubkeyId, KdfContext, installKey->data());
  crypto_kdf_derive_from_key(_boxKey.data(), _boxKey.size(), BoxSubkeyId, KdfContext, installKey->data());
}

ProtectedStore::~ProtectedStore() {
  // Unlike a plain memset, sodium_memzero is not optimised away when the memory is about to be
  // released.
  sodium_memzero(_nameKey.data(), _nameKey.size());
  sodium_memzero(_boxKey.data(), _boxKey.size());
}

// The hash has no random part, so the same name leads to the same row on each call. A row key is
// 66 characters: the prefix and 64 hex digits.
std::string ProtectedStore::StoredKey(std::string_view key) const {
  uint8_t hash[32];
  crypto_generichash(hash, sizeof hash, Bytes(key), key.size(), _nameKey.data(), _nameKey.size());
  char hex[sizeof hash * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
  return std::string(KeyPrefix) + hex;
}

bool ProtectedStore::Seal(std::string_view key, ValueType type, std::string_view payload) {
  if (!_unlocked) {
    Log::Error("Protected store is locked (no install key); '{}' was not saved", key);
    return false;
  }
  std::array<uint8_t, crypto_secretbox_KEYBYTES> boxKey;
  crypto_generichash(boxKey.data(), boxKey.size(), Bytes(key), key.size(), _boxKey.data(), _boxKey.size());

  // The type byte goes inside the box, so it is authenticated together with the value.
  std::vector<uint8_t> plain(1 + payload.size());
  plain[0] = static_cast<uint8_t>(type);
  // memcpy must not be given a null pointer even for zero bytes, and an empty view may hold one.
  if (!payload.empty()) std::memcpy(plain.data() + 1, payload.data(), payload.size());

  std::vector<uint8_t> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
  // A name keeps the same box key from save to save, so each save needs a fresh nonce; reusing one
  // would break the encryption. It is stored in front because opening needs it.
  randombytes_buf(sealed.data(), crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES, plain.data(), plain.size(), sealed.data(),
                        boxKey.data());
  sodium_memzero(plain.data(), plain.size());
  sodium_memzero(boxKey.data(), boxKey.size());

  // The length macro counts the terminating zero, which the resize below trims. An int has 5 plain
  // bytes, so 24 + 16 + 5 = 45 sealed bytes become 60 characters in a buffer of 61.
  std::string text(sodium_base64_ENCODED_LEN(sealed.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), sealed.data(), sealed.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(std::strlen(text.c_str()));
  return _store.SetString(StoredKey(key), text);
}

// *type and *payload are written only once the value has authenticated and its type is known; on
// false they are unchanged. A locked store or a missing row fails without a log line.
bool ProtectedStore::Unseal(std::string_view key, ValueType* type, std::string* payload) {
  if (!_unlocked) return false;
  const std::string stored = StoredKey(key);
  // A sealed value is never empty, so only an empty read needs a second look to tell a
  // missing key from a damaged row.
  const std::string text = _store.GetString(stored);
  if (text.empty() && !_store.HasKey(stored)) return false;

  auto reject = [&](const char* why) {
    Log::Warning("Protected value '{}' is not valid ({}); using the default", key, why);
    return false;
  };
  if (text.empty()) return reject("empty");
  std::vector<uint8_t> sealed(text.size());  // base64 always decodes to fewer bytes
  size_t sealedSize = 0;
  const char* end = nullptr;
  // Given an end pointer, the decoder may stop at a foreign character and still report success, so
  // the end must also match the end of the text.
  if (sodium_base642bin(sealed.data(), sealed.size(), text.data(), text.size(), nullptr, &sealedSize, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size())
    return reject("not base64");
  // The minimum is 24 + 16 + 1 = 41 bytes. It keeps the size subtractions below from wrapping and
  // ensures that plain[0] exists.
  if (sealedSize < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + 1) return reject("too short");

  std::array<uint8_t, crypto_secretbox_KEYBYTES> boxKey;
  crypto_generichash(boxKey.data(), boxKey.size(), Bytes(key), key.size(), _boxKey.data(), _boxKey.size());
  const size_t cipherSize = sealedSize - crypto_secretbox_NONCEBYTES;
  std::vector<uint8_t> plain(cipherSize - crypto_secretbox_MACBYTES);
  const bool opened = crypto_secretbox_open_easy(plain.data(), sealed.data() + crypto_secretbox_NONCEBYTES, cipherSize,
                                                 sealed.data(), boxKey.data()) == 0;
  sodium_memzero(boxKey.data(), boxKey.size());
  if (!opened) return reject("failed authentication");

  const uint8_t typeByte = plain[0];
  if (typeByte != static_cast<uint8_t>(ValueType::Int) && typeByte != static_cast<uint8_t>(ValueType::Text)) {
    sodium_memzero(plain.data(), plain.size());
    return reject("unknown type");
  }
  *type = static_cast<ValueType>(typeByte);
  payload->assign(reinterpret_cast<const char*>(plain.data()) + 1, plain.size() - 1);
  sodium_memzero(plain.data(), plain.size());
  return true;
}

// Opens the whole value, so a damaged row counts as absent and is logged. True does not promise
// that GetInt finds an int, as the row may hold text.
bool ProtectedStore::HasKey(std::string_view key) {
  ValueType type;
  std::string payload;
  return Unseal(key, &type, &payload);
}

int32_t ProtectedStore::GetInt(std::string_view key, int32_t def) {
  ValueType type;
  std::string payload;
  if (!Unseal(key, &type, &payload) || type != ValueType::Int) return def;  // another type: like a missing key
  if (payload.size() != 4) {
    Log::Warning("Protected value '{}' is not valid (bad int size); using the default", key);
    return def;
  }
  uint32_t bits = 0;
  // Starts at the highest byte: 2C 01 00 00 gives 0, 0, 1, then 256 + 44 = 300. The cast to
  // uint8_t stops a negative char from setting the upper bits.
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<uint8_t>(payload[static_cast<size_t>(i)]);
  return static_cast<int32_t>(bits);
}

bool ProtectedStore::SetInt(std::string_view key, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  const char bytes[4] = {static_cast<char>(bits & 0xff), static_cast<char>((bits >> 8) & 0xff),
                         static_cast<char>((bits >> 16) & 0xff), static_cast<char>((bits >> 24) & 0xff)};
  return Seal(key, ValueType::Int, std::string_view(bytes, sizeof bytes));  // little-endian on every device
}

std::string ProtectedStore::GetString(std::string_view key, std::string_view def) {
  ValueType type;
  std::string payload;
  // A saved empty text comes back as empty, not as def.
  if (!Unseal(key, &type, &payload) || type != ValueType::Text) return std::string(def);
  return payload;
}

bool ProtectedStore::SetString(std::string_view key, std::string_view value) {
  return Seal(key, ValueType::Text, value);
}

bool ProtectedStore::DeleteKey(std::string_view key) {
  if (!_unlocked) {
    Log::Error("Protected store is locked (no install key); '{}' was not deleted", key);
    return false;
  }
  // The value is not opened first, so a row that no longer authenticates can be deleted too.
  return _store.DeleteKey(StoredKey(key));
}

}  // namespace bw
