#pragma once
// The player's key-value store kept in an SQLite file in the save folder.
//
// One row per key; every set is its own transaction, committed with WAL + synchronous=FULL,
// so a value is on disk when the setter returns true. A batch (BeginBatch..CommitBatch) is one
// transaction instead: its values are on disk together when CommitBatch returns true. Reads
// always go to SQLite (no cache that could disagree with the file). Calls are serialised by a
// mutex, held for the whole of a batch, so the store may be shared between threads.

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/IKeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace bw {

class SqliteKeyValueStore final : public IKeyValueStore {
 public:
  static constexpr const char* FileName = "player.db";

  enum class OpenStatus {
    Opened,            // the existing file, or a new one where there was none
    RecoveredCorrupt,  // the file was damaged: moved aside, rows that could be read kept
    ReadOnlyCopy,      // the file (or its folder) can only be read: its rows, in memory; nothing is saved
    InMemoryFallback,  // nothing could be opened on disk; values last until exit only
  };

  struct OpenResult {
    std::unique_ptr<SqliteKeyValueStore> Store;  // never null
    OpenStatus Status = OpenStatus::Opened;
    std::string Message;  // what went wrong when Status != Opened (already logged)
  };

  // Opens (or creates) <folder>/player.db, creating the folder (0700) if needed.
  // A file SQLite reports as corrupt or not a database is renamed to
  // player.db.corrupt-<unix time> (never deleted) and a fresh file is started with every row that
  // can still be read: through SQLite, then straight from the pages (StorePageRecovery.h).
  // A file that can only be read (it, or its folder, is read-only) is copied into memory, so the
  // game plays with the saved progress; one line says that nothing will be saved.
  static OpenResult Open(const std::filesystem::path& folder);
  // A store that lives in memory only (also the fallback of Open).
  static std::unique_ptr<SqliteKeyValueStore> OpenInMemory();

  ~SqliteKeyValueStore() override = default;
  SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
  SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

  int32_t GetInt(std::string_view key, int32_t def = 0) override;
  bool SetInt(std::string_view key, int32_t value) override;
  std::string GetString(std::string_view key, std::string_view def = "") override;
  bool SetString(std::string_view key, std::string_view value) override;
  float GetFloat(std::string_view key, float def = 0.0f) override;
  bool SetFloat(std::string_view key, float value) override;
  bool HasKey(std::string_view key) override;
  bool DeleteKey(std::string_view key) override;
  bool DeleteAll() override;
  std::vector<KeyValueEntry> Entries() override;
  bool BeginBatch() override;
  bool CommitBatch() override;
  void RollbackBatch() override;

  // The database file, empty for an in-memory store.
  const std::filesystem::path& Path() const { return _path; }

  // Called right after each write has landed on disk: a set, a delete, or a whole batch at its
  // commit (not the writes inside it). Runs with the store locked; it must not use the store.
  void SetWriteListener(std::function<void()> listener) { _writeListener = std::move(listener); }

 private:
  enum Statement { SelectValue, SelectExists, Upsert, DeleteOne, DeleteEvery, SelectAll, StatementCount };

  struct SqliteCloser {
    void operator()(sqlite3* db) const;
    void operator()(sqlite3_stmt* stmt) const;
  };
  using DbHandle = std::unique_ptr<sqlite3, SqliteCloser>;

  SqliteKeyValueStore(DbHandle db, std::filesystem::path path);
  // Opens and configures one file (or ":memory:"); on failure returns null and sets the
  // SQLite result code and a readable error.
  static std::unique_ptr<SqliteKeyValueStore> TryOpen(const std::filesystem::path& file, bool inMemory, int* code,
                                                      std::string* error);
  bool Prepare(int* code, std::string* error);
  // Copies every row that can still be read from another file (opened read-only, never changed);
  // returns how many, and whether SQLite read the whole table.
  struct Copied {
    int Rows = 0;
    bool Complete = false;
  };
  Copied CopyReadableRows(const std::filesystem::path& file, bool immutable = false);
  // Adds the rows read straight from the file's pages whose keys it does not hold; returns how many.
  int CopyRecoveredRows(const std::filesystem::path& file);
  // The store in memory holding what `file` holds, for a file that can only be read.
  static OpenResult OpenReadOnlyCopy(const std::filesystem::path& file, const std::string& why);
  // Steps a bound upsert/delete statement; logs one line on failure.
  bool Write(sqlite3_stmt* stmt, std::string_view what, std::string_view key);
  // Ends one level of batch; the outermost commits (or rolls back when `keep` is false or a
  // write inside failed). Called with _mutex held once more than BeginBatch left it.
  bool EndBatch(bool keep);

  // Recursive: a batch keeps it locked from BeginBatch to its end, and the same thread's
  // writes inside the batch lock it again.
  std::recursive_mutex _mutex;
  int _batchDepth = 0;
  bool _batchFailed = false;  // a write or an inner batch failed: the outermost rolls back
  DbHandle _db;
  std::filesystem::path _path;
  std::function<void()> _writeListener;
  std::array<std::unique_ptr<sqlite3_stmt, SqliteCloser>, StatementCount> _statements;  // cached
};

}  // namespace bw
