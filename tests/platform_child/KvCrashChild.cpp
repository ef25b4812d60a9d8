// Writes ever-growing values to the player store in the folder given as the first argument,
// until it is killed. After each set returns it writes "<I|T|F> <n>\n" to stdout with one
// write(2), so the parent knows exactly which writes were acknowledged.
// With "batch" as the second argument it writes n to "batch.a", "batch.text" and "batch.b" in
// one batch instead, and writes "B <n>\n" once the batch is committed.
//
// Each run resumes from the values already stored, so values only ever grow across runs.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "platform/KeyValueBatch.h"
#include "platform/SqliteKeyValueStore.h"

namespace {

// The text value for n: its number, padded, then filler whose length varies so that rows
// change size and now and then spill onto overflow pages.
std::string TextFor(int32_t n) {
  const size_t filler = n % 7 == 0 ? 5000 : static_cast<size_t>(n % 300);
  return fmt::format("{:010}", n) + std::string(filler, 'x');
}

void Acknowledge(char type, int32_t n) {
  const std::string line = fmt::format("{} {}\n", type, n);
  if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::_Exit(5);
}

}  // namespace

int main(int argc, char** argv) {
  const bool batches = argc == 3 && std::string(argv[2]) == "batch";
  if (argc != 2 && !batches) {
    std::fprintf(stderr, "usage: kv_crash_child <save folder> [batch]\n");
    return 2;
  }
  auto opened = bw::SqliteKeyValueStore::Open(argv[1]);
  if (opened.Status != bw::SqliteKeyValueStore::OpenStatus::Opened) {
    std::fprintf(stderr, "kv_crash_child: %s\n", opened.Message.c_str());
    return 3;
  }
  bw::IKeyValueStore& store = *opened.Store;

  if (batches) {
    for (int32_t n = store.GetInt("batch.a");;) {
      ++n;
      bw::KeyValueBatch batch(store);
      if (!store.SetInt("batch.a", n) || !store.SetString("batch.text", TextFor(n)) || !store.SetInt("batch.b", n))
        return 4;
      if (!batch.Commit()) return 4;
      Acknowledge('B', n);
    }
  }

  const std::string text = store.GetString("crash.text", "0");
  int32_t n = std::max({store.GetInt("crash.int"), static_cast<int32_t>(std::atol(text.substr(0, 10).c_str())),
                        static_cast<int32_t>(store.GetFloat("crash.float"))});
  for (;;) {
    ++n;
    if (!store.SetInt("crash.int", n)) return 4;
    Acknowledge('I', n);
    if (!store.SetString("crash.text", TextFor(n))) return 4;
    Acknowledge('T', n);
    if (!store.SetFloat("crash.float", static_cast<float>(n))) return 4;
    Acknowledge('F', n);
  }
}
