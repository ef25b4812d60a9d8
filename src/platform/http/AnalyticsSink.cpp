/*
 * Carries event lines from the calling thread to a worker through a mutex-guarded mailbox, then
 * into a file and out in HTTP POSTs. LogEvent, Flush, SetSending, Clear and Shutdown change fields
 * in Shared and wake the worker; Run takes them in one locked step and alone handles the in-memory
 * queue, the file and the retry timing. The HTTP completion answers through the same mailbox.
 * _userId and _last lie outside the mutex, so the calls that touch them belong on one thread.
 */
#include "platform/http/AnalyticsSink.h"

#include <sodium.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>

#include "engine/Log.h"
#include "platform/AtomicFile.h"
#include "platform/DateTimeText.h"
#include "platform/http/IHttpClient.h"

namespace bw {

namespace {
using Clock = std::chrono::steady_clock;

std::string RandomUuid() {
  unsigned char b[16];
  randombytes_buf(b, sizeof b);
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
  return fmt::format(
      "{:02x}{:02x}{:02x}{:02x}-{:02x}{:02x}-{:02x}{:02x}-{:02x}{:02x}-{:02x}{:02x}{:02x}{:02x}{:02x}{:02x}", b[0],
      b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
}

struct Entry {
  std::uint64_t Seq = 0;
  std::string Id;
  std::string Line;  // without its newline
};
}  // namespace

// Reached through a shared_ptr because an HTTP completion can come after the sink is gone; its
// weak_ptr then finds nothing. The Asked flags are taken and reset by the worker, so two Flush()
// calls before it wakes count as one.
struct AnalyticsSink::Shared {
  std::mutex Mutex;
  std::condition_variable Wake;
  std::vector<std::string> Pending;  // lines from LogEvent, not yet in the queue
  bool FlushAsked = false;
  bool ClearAsked = false;
  bool Sending = true;
  bool Exiting = false;
  bool Finished = false;             // the worker has stopped
  std::optional<bool> UploadAnswer;  // set by the HTTP completion: 2xx or not
  std::string UploadProblem;
  Stats Numbers;
};

AnalyticsSink::AnalyticsSink(IHttpClient& http, std::filesystem::path saveFolder, std::string collectorUrl,
                             AnalyticsSinkOptions options)
    : _http(http),
      _file(std::move(saveFolder) / QueueFileName),
      _url(std::move(collectorUrl)),
      _options(options),
      _shared(std::make_shared<Shared>()) {
  _thread = std::thread([this] { Run(); });
}

AnalyticsSink::~AnalyticsSink() { Shutdown(); }

void AnalyticsSink::SetUserId(std::string id) { _userId = std::move(id); }

// Builds the line here and leaves the writing to the worker. A params value that is not an object
// is replaced by {}; once the worker has finished, the id is still returned but nothing is
// recorded.
std::string AnalyticsSink::LogEvent(std::string name, nlohmann::ordered_json params, IDeviceClock::TimePoint at) {
  std::string id = RandomUuid();
  nlohmann::ordered_json line;
  line["id"] = id;
  line["time"] = DateTimeText::Format(at);
  line["user"] = _userId;
  line["name"] = name;
  line["params"] = params.is_object() ? params : nlohmann::ordered_json::object();
  {
    std::lock_guard lock(_shared->Mutex);
    if (_shared->Finished) return id;
    _shared->Pending.push_back(line.dump());
    ++_shared->Numbers.Queued;
  }
  _shared->Wake.notify_all();
  _last.push_back(Event{id, std::move(name), line["params"]});
  if (_last.size() > LastKept) _last.pop_front();
  return id;
}

void AnalyticsSink::Flush() {
  {
    std::lock_guard lock(_shared->Mutex);
    _shared->FlushAsked = true;
  }
  _shared->Wake.notify_all();
}

void AnalyticsSink::SetSending(bool on) {
  {
    std::lock_guard lock(_shared->Mutex);
    _shared->Sending = on;
    _shared->FlushAsked = on;  // what waited goes out soon
  }
  _shared->Wake.notify_all();
}

// Pending is emptied here, the worker's queue later, when it sees ClearAsked. Lines logged after
// this call survive, because the worker carries out the clear before it adds new pending lines.
void AnalyticsSink::Clear() {
  {
    std::lock_guard lock(_shared->Mutex);
    _shared->ClearAsked = true;
    _shared->Pending.clear();
    _shared->Numbers.Queued = 0;
  }
  _last.clear();
  _shared->Wake.notify_all();
}

void AnalyticsSink::Shutdown() {
  if (!_thread.joinable()) return;
  {
    std::lock_guard lock(_shared->Mutex);
    _shared->Exiting = true;
  }
  _shared->Wake.notify_all();
  _thread.join();
}

AnalyticsSink::Stats AnalyticsSink::GetStats() const {
  std::lock_guard lock(_shared->Mutex);
  return _shared->Numbers;
}

std::vector<AnalyticsSink::Event> AnalyticsSink::LastEvents() const { return {_last.begin(), _last.end()}; }

// ---- the worker --------------------------------------------------------------------------------

void AnalyticsSink::Run() {
  Shared& s = *_shared;
  std::deque<Entry> queue;
  std::size_t bytes = 0;
  std::uint64_t dropped = 0, sent = 0, nextSeq = 1;
  std::size_t staleLines = 0, staleBytes = 0;  // dropped from memory, still in the file
  std::FILE* out = nullptr;

  // Replaces the file with the header line and what is in memory. The append handle is closed
  // first and reopened after, so that later lines go to the new file. Uploaded, trimmed and
  // cleared events leave the disk this way.
  auto rewrite = [&] {
    if (out) std::fclose(out);
    out = nullptr;
    std::string text = nlohmann::json{{"dropped", dropped}}.dump() + "\n";
    for (const Entry& e : queue) text += e.Line + "\n";
    if (auto error = AtomicFile::Write(_file, text)) Log::Warning("Analytics: the queue cannot be saved: {}", *error);
    staleLines = staleBytes = 0;
    out = std::fopen(_file.c_str(), "ab");
  };
  // Drops the oldest until both limits hold; the + 1 counts a line's newline. With MaxEvents at
  // 10000 and 10003 entries, three go and dropped grows by 3. Their lines stay in the file until
  // the next rewrite.
  auto trim = [&] {
    while (!queue.empty() && (queue.size() > _options.MaxEvents || bytes > _options.MaxBytes)) {
      bytes -= queue.front().Line.size() + 1;
      ++staleLines;
      staleBytes += queue.front().Line.size() + 1;
      queue.pop_front();
      ++dropped;
    }
  };
  auto add = [&](std::string line, std::string id) {
    bytes += line.size() + 1;
    queue.push_back(Entry{nextSeq++, std::move(id), std::move(line)});
  };

  // What an earlier run left.
  std::size_t damaged = 0;
  if (auto text = AtomicFile::Read(_file)) {
    std::size_t start = 0;
    bool first = true;
    while (start < text->size()) {
      std::size_t end = text->find('\n', start);
      const bool complete = end != std::string::npos;
      if (!complete) end = text->size();
      std::string line = text->substr(start, end - start);
      start = end + 1;
      if (line.empty()) continue;
      nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
      // The header is looked for in the first non-empty line; a "name" key would mark that line as
      // an event.
      if (first && j.is_object() && j.contains("dropped") && !j.contains("name")) {
        if (j["dropped"].is_number_unsigned()) dropped = j["dropped"].get<std::uint64_t>();
        first = false;
        continue;
      }
      first = false;
      // A last line without its newline counts as damaged even if it parses, because an append
      // writes the newline last.
      if (!complete || !j.is_object() || !j.contains("id") || !j["id"].is_string()) {
        ++damaged;
        continue;
      }
      add(std::move(line), j["id"].get<std::string>());
    }
  }
  const std::size_t loaded = queue.size();
  trim();
  if (damaged) Log::Warning("Analytics: {} damaged line(s) in the queue were skipped", damaged);
  rewrite();  // a clean file to append to
  if (loaded) Log::Info("Analytics: {} event(s) wait from an earlier run", queue.size());
  // What waits, as the frame thread sees it: a Clear() not yet carried out here has already
  // emptied the queue for the caller, so the events still in memory are not counted.
  auto waiting = [&] { return (s.ClearAsked ? 0 : queue.size()) + s.Pending.size(); };
  {
    std::lock_guard lock(s.Mutex);
    s.Numbers.Queued = waiting();
    s.Numbers.Dropped = dropped;
  }

  bool inFlight = false;
  std::uint64_t batchLast = 0;
  HttpCallId call = 0;
  std::chrono::milliseconds delay{0};
  Clock::time_point nextAttempt = Clock::now();
  Clock::time_point oldestAt = Clock::now();  // when the oldest event not yet sent was queued
  bool exitAttempted = false;
  bool flushWanted = false;  // send everything queued, as the back-off allows
  Clock::time_point exitDeadline{};
  int failures = 0;

  for (;;) {
    std::vector<std::string> pending;
    bool flush = false, clear = false, sending = true, exiting = false;
    std::optional<bool> answer;
    std::string problem;
    {
      std::unique_lock lock(s.Mutex);
      Clock::time_point wakeAt = Clock::now() + std::chrono::hours(1);
      // With nothing to send, or an upload under way, no send time is set. Otherwise the worker
      // sleeps until the batch is due: a full batch or a flush waits for the back-off alone, a
      // smaller one also for oldestAt + FlushAfter.
      if (!_url.empty() && s.Sending && !inFlight && !queue.empty()) {
        const bool soon = flushWanted || queue.size() >= _options.BatchSize;
        wakeAt = std::min(wakeAt, std::max(nextAttempt, soon ? nextAttempt : oldestAt + _options.FlushAfter));
      }
      if (s.Exiting && exitDeadline != Clock::time_point{}) wakeAt = std::min(wakeAt, exitDeadline);
      // Exiting satisfies the condition just once, until exitDeadline is set below; if it kept
      // doing so, the worker would spin while it waits for the last answer.
      s.Wake.wait_until(lock, wakeAt, [&] {
        return !s.Pending.empty() || s.FlushAsked || s.ClearAsked || s.UploadAnswer.has_value() ||
               (s.Exiting && exitDeadline == Clock::time_point{});
      });
      pending.swap(s.Pending);
      flush = std::exchange(s.FlushAsked, false);
      clear = std::exchange(s.ClearAsked, false);
      sending = s.Sending;
      exiting = s.Exiting;
      answer = std::exchange(s.UploadAnswer, std::nullopt);
      problem = std::move(s.UploadProblem);
    }
    const Clock::time_point now = Clock::now();
    if (exiting && exitDeadline == Clock::time_point{}) exitDeadline = now + _options.ExitBudget;

    if (answer) {
      inFlight = false;
      if (*answer) {
        std::size_t removed = 0;
        // Removal goes by Seq, not by count, since trim() may have dropped part of the batch
        // during the upload: if entries 1 to 500 were sent and 1 to 20 are gone, 480 are removed
        // and counted as sent.
        while (!queue.empty() && queue.front().Seq <= batchLast) {
          bytes -= queue.front().Line.size() + 1;
          queue.pop_front();
          ++removed;
        }
        sent += removed;
        rewrite();
        if (failures) Log::Info("Analytics: the collector answers again");
        failures = 0;
        delay = std::chrono::milliseconds(0);
        nextAttempt = now;
        oldestAt = now;
      } else {
        // With the default options, failures in a row wait 1, 2, 4 seconds and so on up to 512,
        // then 600, the cap. The warning below is logged for the first of them only.
        delay = delay.count() == 0 ? _options.FirstRetry : std::min(delay * 2, _options.MaxRetry);
        nextAttempt = now + delay;
        if (failures++ == 0)
          Log::Warning("Analytics: upload failed ({}); {} event(s) kept, retrying with back-off", problem,
                       queue.size());
      }
    }
    if (clear) {
      queue.clear();
      bytes = 0;
      batchLast = 0;  // an answer still to come is for events that are gone
      rewrite();
    }
    if (!pending.empty()) {
      if (queue.empty()) oldestAt = now;
      for (std::string& line : pending) {
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        std::string id = j.is_object() && j.contains("id") ? j["id"].get<std::string>() : std::string();
        if (out) {
          std::fputs(line.c_str(), out);
          std::fputc('\n', out);
        }
        add(std::move(line), std::move(id));
      }
      if (out) std::fflush(out);
      trim();
      // Dropped lines are cleared out of the file in bulk rather than one by one: at the defaults,
      // after 1000 stale lines or 524288 stale bytes. Until then the file can be larger than the
      // limits.
      if (staleLines * 10 >= _options.MaxEvents || staleBytes * 10 >= _options.MaxBytes) rewrite();
    }
    {
      std::lock_guard lock(s.Mutex);
      s.Numbers.Queued = waiting();
      s.Numbers.Dropped = dropped;
      s.Numbers.Sent = sent;
    }

    // A flush stays wanted until the queue is empty, so 1200 events at a BatchSize of 500 go out
    // as 500, 500 and 200.
    flushWanted = (flushWanted || flush) && !queue.empty();
    const bool canSend = !_url.empty() && sending && !queue.empty();
    if (exiting) {
      const bool timeLeft = now < exitDeadline;
      // The exit test stands after the append step, so that lines logged before Shutdown() go to
      // the file before the worker leaves.
      if (!canSend || !timeLeft) break;
      if (inFlight) continue;
      if (now < nextAttempt && exitAttempted) break;  // failed during the exit budget: next run
    }
    const bool due =
        queue.size() >= _options.BatchSize || flushWanted || exiting || now - oldestAt >= _options.FlushAfter;
    // On exit the back-off is ignored for one attempt. After a success the next batch follows at
    // once; after a failure the exitAttempted test above ends the loop.
    if (canSend && !inFlight && due && (now >= nextAttempt || exiting)) {
      if (exiting) exitAttempted = true;
      const std::size_t count = std::min(queue.size(), _options.BatchSize);
      std::string body, ids;
      for (std::size_t i = 0; i < count; ++i) {
        body += queue[i].Line + "\n";
        ids += queue[i].Id + "\n";
      }
      batchLast = queue[count - 1].Seq;
      // The batch is put together anew for each attempt, so a retry that takes in more events gets
      // another X-Batch-Id.
      unsigned char hash[16];
      crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(ids.data()), ids.size(), nullptr, 0);
      std::string batchId;
      for (unsigned char c : hash) batchId += fmt::format("{:02x}", c);
      HttpRequest request;
      request.Method = HttpMethod::Post;
      request.Url = _url;
      request.Body = std::move(body);
      request.Headers = {{"Content-Type", "application/x-ndjson"}, {"X-Batch-Id", batchId}};
      request.MaxBodyBytes = 64 * 1024;  // the answer: nothing is read from it
      if (exiting) {
        // The cast cuts down to whole milliseconds: 0.4 ms left would become 0, which
        // CurlHttpClient treats as time already run out.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(exitDeadline - now);
        request.TotalTimeout = std::max(std::chrono::milliseconds(1), left);
      }
      std::weak_ptr<Shared> mailbox = _shared;
      inFlight = true;
      call = _http.SendDirect(std::move(request), [mailbox](HttpResponse& r) {
        auto shared = mailbox.lock();
        if (!shared) return;
        {
          std::lock_guard lock(shared->Mutex);
          shared->UploadAnswer = r.Ok();
          shared->UploadProblem = r.Describe();
        }
        shared->Wake.notify_all();
      });
      if (call == 0) inFlight = false;
    }
  }
  // A batch given up here stays in the queue file for the next run to load.
  if (inFlight) _http.Cancel(call);
  if (out) std::fclose(out);
  std::lock_guard lock(s.Mutex);
  // From here on LogEvent() stops adding to Pending, which no worker empties any more.
  s.Finished = true;
}

}  // namespace bw
