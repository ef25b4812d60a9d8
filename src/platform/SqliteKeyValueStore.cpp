#include "platform/SqliteKeyValueStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/Log.h"
#include "platform/KeyValueBatch.h"
#include "platform/SaveFolder.h"
#include "platform/StorePageRecovery.h"

namespace bw {
namespace {

constexpr int BusyTimeoutMs = 2000;

// Names stored in the type column; also readable when someone opens the file by hand.
constexpr std::string_view IntType = "int";
constexpr std::string_view TextType = "text";
constexpr std::string_view FloatType = "float";

constexpr const char* Schema =
    "CREATE TABLE IF NOT EXISTS kv("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK(type IN ('int','text','float')),"
    " value)";

// sqlite3_bind_text treats a null pointer as SQL NULL; an empty view may carry one.
const char* NonNull(std::string_view text) { return text.data() ? text.data() : ""; }

void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  sqlite3_bind_text(stmt, index, NonNull(text), static_cast<int>(text.size()), SQLITE_STATIC);
}

bool IsCorruption(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The file exists but cannot be written: it, or its folder, is read-only.
bool IsReadOnly(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

bool ReadableFile(const std::filesystem::path& file) {
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec) && ::access(file.c_str(), R_OK) == 0;
}

std::uintmax_t SizeOf(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  return ec ? 0 : size;
}

// The file's bytes, up to a limit far above any player store ("" when it cannot be read).
std::string ReadFileBytes(const std::filesystem::path& file) {
  constexpr std::uintmax_t Limit = 64u << 20;
  std::string bytes;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char buffer[65536];
  for (ssize_t n; bytes.size() < Limit && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return bytes;
}

// An SQLite URI for a file path: the characters a URI gives meaning to are escaped.
std::string FileUri(const std::filesystem::path& file, std::string_view query) {
  std::string uri = "file:";
  for (const char c : file.string()) {
    if (c == '%' || c == '?' || c == '#')
      uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    else
      uri += c;
  }
  return uri + "?" + std::string(query);
}

// Resets a cached statement when the call using it ends, so it never holds a read lock
// or points at a caller's buffer afterwards.
class StatementUse final {
 public:
  explicit StatementUse(sqlite3_stmt* stmt) : _stmt(stmt) {}
  ~StatementUse() {
    sqlite3_reset(_stmt);
    sqlite3_clear_bindings(_stmt);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* _stmt;
};

// Runs statements that return at most one text row (pragmas, schema); returns the
// SQLite code and puts the first column of the first row in *firstValue.
int Exec(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (firstValue && firstValue->empty()) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      if (text) *firstValue = text;
    }
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string ErrorText(sqlite3* db, int code) {
  return fmt::format("{} (code {})", db ? sqlite3_errmsg(db) : sqlite3_errstr(code), code);
}

// A name next to `file` that does not exist yet: player.db.corrupt-<unix time>[.N].
std::filesystem::path AsideName(const std::filesystem::path& file) {
  const std::string base = fmt::format("{}.corrupt-{}", file.string(), static_cast<long long>(std::time(nullptr)));
  std::filesystem::path candidate = base;
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(candidate)); ++n)
    candidate = fmt::format("{}.{}", base, n);
  return candidate;
}

// Renames the damaged file and its WAL/shared-memory companions together, so the WAL is
// never replayed into the fresh file and the set can still be opened by hand.
bool MoveAside(const std::filesystem::path& file, const std::filesystem::path& aside, std::string* error) {
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::filesystem::path from = file.string() + suffix;
    if (*suffix && !std::filesystem::exists(std::filesystem::symlink_status(from))) continue;
    std::error_code ec;
    std::filesystem::rename(from, aside.string() + suffix, ec);
    if (ec) {
      *error = fmt::format("cannot move {} aside: {}", from.string(), ec.message());
      return false;
    }
  }
  return true;
}

// Connection settings and schema. `file` is empty for an in-memory database.
bool Configure(sqlite3* db, const std::filesystem::path& file, int* code, std::string* error) {
  auto fail = [&](int rc) {
    *code = rc;
    *error = ErrorText(db, rc);
    return false;
  };
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, BusyTimeoutMs);
  if (sqlite3_db_readonly(db, "main") == 1) {
    *code = SQLITE_READONLY;
    *error = "the file can only be opened read-only";
    return false;
  }
  if (!file.empty()) {
    // The first statement that reads the file; a file that is not a database fails here.
    std::string mode;
    if (int rc = Exec(db, "PRAGMA journal_mode=WAL", &mode); rc != SQLITE_OK) return fail(rc);
    if (mode != "wal") Log::Warning("Player store {}: journal mode is '{}', not WAL", file.string(), mode);
    if (int rc = Exec(db, "PRAGMA synchronous=FULL"); rc != SQLITE_OK) return fail(rc);
    // Damage deeper in the file only shows when its pages are read; the store is small,
    // so check all of it once now rather than fail later in the middle of play.
    std::string verdict;
    if (int rc = Exec(db, "PRAGMA quick_check", &verdict); rc != SQLITE_OK) return fail(rc);
    if (verdict != "ok") {
      std::replace(verdict.begin(), verdict.end(), '\n', ' ');  // keep the log to one line
      *code = SQLITE_CORRUPT;
      *error = "integrity check failed: " + verdict;
      return false;
    }
  }
  if (int rc = Exec(db, Schema); rc != SQLITE_OK) return fail(rc);
  return true;
}

}  // namespace

void SqliteKeyValueStore::SqliteCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void SqliteKeyValueStore::SqliteCloser::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

SqliteKeyValueStore::SqliteKeyValueStore(DbHandle db, std::filesystem::path path)
    : _db(std::move(db)), _path(std::move(path)) {}

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::TryOpen(const std::filesystem::path& file, bool inMemory,
                                                                  int* code, std::string* error) {
  if (!inMemory) {
    // Create the file ourselves so it is owner-only; SQLite gives its WAL files the same mode.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
  }

  sqlite3* raw = nullptr;
  *code =
      sqlite3_open_v2(inMemory ? ":memory:" : file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  DbHandle db(raw);
  if (*code != SQLITE_OK) {
    *error = ErrorText(raw, *code);
    return nullptr;
  }
  // A connection given up on must not checkpoint into, or delete the WAL of, a file that
  // may be about to be moved aside.
  auto abandon = [](sqlite3* handle) { sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); };
  if (!Configure(raw, inMemory ? std::filesystem::path() : file, code, error)) {
    abandon(raw);
    return nullptr;
  }
  std::unique_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore(std::move(db), inMemory ? "" : file));
  if (!store->Prepare(code, error)) {
    abandon(raw);
    return nullptr;
  }
  return store;
}

bool SqliteKeyValueStore::Prepare(int* code, std::string* error) {
  static constexpr const char* Sql[StatementCount] = {
      "SELECT value FROM kv WHERE key = ?1 AND type = ?2",
      "SELECT 1 FROM kv WHERE key = ?1",
      ("INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3)"
       " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"),
      "DELETE FROM kv WHERE key = ?1",
      "DELETE FROM kv",
      "SELECT key, type, value FROM kv ORDER BY key",
  };
  for (int i = 0; i < StatementCount; ++i) {
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v3(_db.get(), Sql[i], -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    _statements[i].reset(stmt);
    if (rc != SQLITE_OK) {
      *code = rc;
      *error = ErrorText(_db.get(), rc);
      return false;
    }
  }
  return true;
}

SqliteKeyValueStore::OpenResult SqliteKeyValueStore::Open(const std::filesystem::path& folder) {
  OpenResult result;
  auto fallBack = [&](std::string message) {
    Log::Error("Player store: {}; keeping values in memory only, they will not be saved", message);
    result.Store = OpenInMemory();
    result.Status = OpenStatus::InMemoryFallback;
    result.Message = std::move(message);
    return std::move(result);
  };

  const std::filesystem::path file = folder / FileName;
  if (auto error = SaveFolder::Ensure(folder)) {
    // A folder that cannot be written may still hold a save to play with.
    if (ReadableFile(file)) return OpenReadOnlyCopy(file, *error);
    return fallBack(*error);
  }
  // An empty file is what a new store looks like for a moment, but found on opening (and with no
  // log to replay) it means everything the file held is gone: say so.
  std::error_code ec;
  const bool emptyFile =
      std::filesystem::is_regular_file(file, ec) && SizeOf(file) == 0 && SizeOf(file.string() + "-wal") == 0;

  int code = SQLITE_OK;
  std::string error;
  result.Store = TryOpen(file, false, &code, &error);
  if (result.Store) {
    if (emptyFile) Log::Warning("Player store {} was an empty file (0 bytes); starting a new store", file.string());
    return result;
  }
  if (IsReadOnly(code) && ReadableFile(file)) return OpenReadOnlyCopy(file, error);
  if (!IsCorruption(code)) return fallBack(fmt::format("cannot open {}: {}", file.string(), error));

  // The file is damaged. Keep it (the player's data may still be recoverable by hand),
  // start a fresh one, and carry over whatever rows can still be read.
  const std::filesystem::path aside = AsideName(file);
  Log::Error("Player store {} is damaged ({}); moving it to {} and starting a fresh one", file.string(), error,
             aside.filename().string());
  std::string moveError;
  if (!MoveAside(file, aside, &moveError)) return fallBack(moveError);
  result.Store = TryOpen(file, false, &code, &error);
  if (!result.Store) return fallBack(fmt::format("cannot create a fresh {}: {}", file.string(), error));

  const Copied copied = result.Store->CopyReadableRows(aside);
  // Rows SQLite cannot reach (a damaged table page hides every row on it) may still be intact.
  const int recovered = copied.Complete ? 0 : result.Store->CopyRecoveredRows(aside);
  const int kept = copied.Rows + recovered;
  if (kept > 0)
    Log::Info("Player store: kept {} values that could still be read from the damaged file ({} from its pages)", kept,
              recovered);
  result.Status = OpenStatus::RecoveredCorrupt;
  result.Message =
      fmt::format("{} was damaged ({}); moved to {}, {} values kept", file.string(), error, aside.string(), kept);
  return result;
}

SqliteKeyValueStore::OpenResult SqliteKeyValueStore::OpenReadOnlyCopy(const std::filesystem::path& file,
                                                                      const std::string& why) {
  OpenResult result;
  result.Store = OpenInMemory();
  Copied copied = result.Store->CopyReadableRows(file);
  // Without a log to replay, the file alone is the whole store: read it as it lies.
  if (!copied.Complete && SizeOf(file.string() + "-wal") == 0) copied = result.Store->CopyReadableRows(file, true);
  const int recovered = copied.Complete ? 0 : result.Store->CopyRecoveredRows(file);
  const int values = static_cast<int>(result.Store->Entries().size());
  result.Status = OpenStatus::ReadOnlyCopy;
  result.Message = fmt::format("{} can only be read ({}); {} values copied into memory", file.string(), why, values);
  Log::Error("Player store {} can only be read ({}); playing with its {} saved values{}, but nothing will be saved",
             file.string(), why, values, recovered > 0 ? fmt::format(" ({} read from its pages)", recovered) : "");
  return result;
}

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::OpenInMemory() {
  int code = SQLITE_OK;
  std::string error;
  auto store = TryOpen({}, true, &code, &error);
  // Only fails when SQLite cannot allocate; nothing sensible is left to do then.
  assert(store && "in-memory SQLite database could not be created");
  return store;
}

SqliteKeyValueStore::Copied SqliteKeyValueStore::CopyReadableRows(const std::filesystem::path& file, bool immutable) {
  // Read-only, so the other file stays exactly as it was found.
  sqlite3* raw = nullptr;
  const std::string name = immutable ? FileUri(file, "immutable=1") : file.string();
  const int rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0), nullptr);
  DbHandle other(raw);
  if (rc != SQLITE_OK) return {};

  sqlite3_stmt* rawRead = nullptr;
  // A table scan, so a damaged key index does not hide rows that are intact.
  if (sqlite3_prepare_v2(raw, "SELECT key, type, value FROM kv NOT INDEXED", -1, &rawRead, nullptr) != SQLITE_OK)
    return {};
  std::unique_ptr<sqlite3_stmt, SqliteCloser> read(rawRead);

  Copied copied;
  sqlite3_stmt* upsert = _statements[Upsert].get();
  Exec(_db.get(), "BEGIN");
  int step = SQLITE_OK;
  while ((step = sqlite3_step(rawRead)) == SQLITE_ROW) {
    StatementUse use(upsert);
    sqlite3_bind_value(upsert, 1, sqlite3_column_value(rawRead, 0));
    sqlite3_bind_value(upsert, 2, sqlite3_column_value(rawRead, 1));
    sqlite3_bind_value(upsert, 3, sqlite3_column_value(rawRead, 2));
    if (sqlite3_step(upsert) == SQLITE_DONE) ++copied.Rows;  // rows breaking the schema are skipped
  }
  if (Exec(_db.get(), "COMMIT") != SQLITE_OK) {
    Exec(_db.get(), "ROLLBACK");
    return {};
  }
  copied.Complete = step == SQLITE_DONE;
  return copied;
}

int SqliteKeyValueStore::CopyRecoveredRows(const std::filesystem::path& file) {
  const std::vector<KeyValueEntry> rows = RecoverStoreRows(ReadFileBytes(file), ReadFileBytes(file.string() + "-wal"));
  int added = 0;
  KeyValueBatch batch(*this);
  for (const KeyValueEntry& row : rows) {
    if (HasKey(row.Key)) continue;  // what SQLite read stands
    bool ok = false;
    switch (row.Type) {
      case KeyValueEntry::ValueType::Int:
        ok = SetInt(row.Key, row.IntValue);
        break;
      case KeyValueEntry::ValueType::Text:
        ok = SetString(row.Key, row.TextValue);
        break;
      case KeyValueEntry::ValueType::Float:
        ok = SetFloat(row.Key, row.FloatValue);
        break;
    }
    added += ok ? 1 : 0;
  }
  return batch.Commit() ? added : 0;
}

bool SqliteKeyValueStore::Write(sqlite3_stmt* stmt, std::string_view what, std::string_view key) {
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) {
    if (_batchDepth == 0 && _writeListener) _writeListener();
    return true;
  }
  Log::Error("Player store: could not {} '{}': {}", what, key, ErrorText(_db.get(), rc));
  if (_batchDepth > 0) _batchFailed = true;
  return false;
}

bool SqliteKeyValueStore::BeginBatch() {
  _mutex.lock();  // released when the batch ends
  if (_batchDepth == 0) {
    // IMMEDIATE takes the write lock now, so the commit cannot fail on a lock taken meanwhile.
    if (const int rc = Exec(_db.get(), "BEGIN IMMEDIATE"); rc != SQLITE_OK) {
      Log::Error("Player store: could not start a batch of writes: {}; writing them one by one",
                 ErrorText(_db.get(), rc));
      _mutex.unlock();
      return false;
    }
    _batchFailed = false;
  }
  ++_batchDepth;
  return true;
}

bool SqliteKeyValueStore::CommitBatch() {
  std::lock_guard lock(_mutex);
  return EndBatch(true);
}

void SqliteKeyValueStore::RollbackBatch() {
  std::lock_guard lock(_mutex);
  EndBatch(false);
}

bool SqliteKeyValueStore::EndBatch(bool keep) {
  if (_batchDepth == 0) {
    Log::Error("Player store: a batch was ended that had not begun");
    return false;
  }
  if (!keep) _batchFailed = true;
  bool kept = !_batchFailed;
  if (--_batchDepth == 0) {
    if (kept) {
      if (const int rc = Exec(_db.get(), "COMMIT"); rc != SQLITE_OK) {
        Log::Error("Player store: could not save a batch of writes: {}; none of them were kept",
                   ErrorText(_db.get(), rc));
        kept = false;
      } else if (_writeListener) {
        _writeListener();
      }
    }
    // After a failed COMMIT the transaction may still be open; ROLLBACK ends it either way.
    if (!kept && !sqlite3_get_autocommit(_db.get())) {
      Exec(_db.get(), "ROLLBACK");
      if (keep) Log::Error("Player store: a batch of writes was rolled back");
    }
    _batchFailed = false;
  }
  _mutex.unlock();  // the lock BeginBatch took
  return kept;
}

int32_t SqliteKeyValueStore::GetInt(std::string_view key, int32_t def) {
  std::lock_guard lock(_mutex);
  sqlite3_stmt* stmt = _statements[SelectValue].get();
  StatementUse use(stmt);
  BindText(stmt, 1, key);
  BindText(stmt, 2, IntType);
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) return def;
  if (rc != SQLITE_ROW) {
    Log::Error("Player store: could not read '{}': {}", key, ErrorText(_db.get(), rc));
    return def;
  }
  const sqlite3_int64 value = sqlite3_column_int64(stmt, 0);
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    Log::Warning("Player store: '{}' holds {}, outside the int range; using the default", key, value);
    return def;
  }
  return static_cast<int32_t>(value);
}

bool SqliteKeyValueStore::SetInt(std::string_view key, int32_t value) {
  std::lock_guard lock(_mutex);
  sqlite3_stmt* stmt = _statements[Upsert].get();
  StatementUse use(stmt);
  BindText(stmt, 1, key);
  BindText(stmt, 2, IntType);
  sqlite3_bind_int64(stmt, 3, value);
  return Write(stmt, "save", key);
}

std::string SqliteKeyValueStore::GetString(std::string_view key, std::string_view def) {
  std::lock_guard lock(_mutex);
  sqlite3_stmt* stmt = _statements[SelectValue].get();
  StatementUse use(stmt);
  BindText(stmt, 1, key);
  BindText(stmt, 2, TextType);
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) return std::string(def);
  if (rc != SQLITE_ROW) {
    Log::Error("Player store: could not read '{}': {}", key, ErrorText(_db.get(), rc));
    return std::string(def);
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, 0))) : std::string();
}

bool SqliteKeyValueStore::SetString(std::string_view key, std::string_view value) {
  std::lock_guard lock(_mutex);
  sqlite3_stmt* stmt = _statements[Upsert].get();
  StatementUse use(stmt);
  BindText(stmt, 1, key);
  BindText(stmt, 2, TextType);
  BindText(stmt, 3, value);
  return Write(stmt, "save", key);
}

float SqliteKeyValueStore::GetFloat(std::string_view key, float def) {
  std::lock_guard lock(_mutex);
  sqlite3_stmt* stmt = _statements[SelectValue].get();
  StatementUse use(stmt);
  BindText(stmt, 1, key);
  BindText(stmt, 2, FloatType);
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) return def;
  if (rc != SQLITE_ROW) {
    Log::Error("Player store: could not read '{}': {}", key, ErrorText(_db.get(), rc));
    return def;
  }
  // SQLite stores a NaN as NULL; give it back as NaN.
  if (sqlite3_column_type(stmt, 0) == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
  return static_cast<float>(sqlite3_column_double(stmt, 0));
}

bool SqliteKeyValueStore::SetFloat(std::string_view key, float value) {
  std::lock_guard lock(_mutex);
  sqlite3_stmt* stmt = _statements[Upsert].get();
  StatementUse use(stmt);
  BindText(stmt, 1, key);
  BindText(stmt, 2, FloatType);
  sqlite3_bind_double(stmt, 3, static_cast<double>(value));
  return Write(stmt, "save", key);
}

bool SqliteKeyValueStore::HasKey(std::string_view key) {
  std::lock_guard lock(_mutex);
  sqlite3_stmt* stmt = _statements[SelectExists].get();
  StatementUse use(stmt);
  BindText(stmt, 1, key);
  const int rc = sqlite3_step(stmt);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    Log::Error("Player store: could not read '{}': {}", key, ErrorText(_db.get(), rc));
  return rc == SQLITE_ROW;
}

bool SqliteKeyValueStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(_mutex);
  sqlite3_stmt* stmt = _statements[DeleteOne].get();
  StatementUse use(stmt);
  BindText(stmt, 1, key);
  return Write(stmt, "delete", key);
}

bool SqliteKeyValueStore::DeleteAll() {
  std::lock_guard lock(_mutex);
  sqlite3_stmt* stmt = _statements[DeleteEvery].get();
  StatementUse use(stmt);
  return Write(stmt, "delete", "every key");
}

std::vector<KeyValueEntry> SqliteKeyValueStore::Entries() {
  std::lock_guard lock(_mutex);
  sqlite3_stmt* stmt = _statements[SelectAll].get();
  StatementUse use(stmt);
  std::vector<KeyValueEntry> entries;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    KeyValueEntry entry;
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    entry.Key.assign(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    const auto* typeText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    const std::string_view type = typeText ? typeText : "";
    if (type == IntType) {
      entry.Type = KeyValueEntry::ValueType::Int;
      entry.IntValue = static_cast<int32_t>(sqlite3_column_int64(stmt, 2));
    } else if (type == FloatType) {
      entry.Type = KeyValueEntry::ValueType::Float;
      entry.FloatValue = sqlite3_column_type(stmt, 2) == SQLITE_NULL
                             ? std::numeric_limits<float>::quiet_NaN()
                             : static_cast<float>(sqlite3_column_double(stmt, 2));
    } else {
      entry.Type = KeyValueEntry::ValueType::Text;
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
      if (text) entry.TextValue.assign(text, static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
    }
    entries.push_back(std::move(entry));
  }
  if (rc != SQLITE_DONE) Log::Error("Player store: could not list keys: {}", ErrorText(_db.get(), rc));
  return entries;
}

}  // namespace bw
