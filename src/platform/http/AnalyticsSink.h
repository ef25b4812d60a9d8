#pragma once
// The analytics service the game talks to: events go to a bounded queue in the save folder and,
// when a collector address is set, are uploaded from there in batches by a worker thread.
//
// Queue: <save folder>/analytics-queue.jsonl. Its first line is {"dropped":N}, every other line
// one event, oldest first:
//   {"id":"<random UUID>","time":"2031-03-04T05:06:07+00:00","user":"<user id>",
//    "name":"level_up","params":{...in the order they were given...}}
// At most MaxEvents events or MaxBytes bytes of them are kept; past that the oldest go and
// "dropped" counts them. A line cut short by a kill is skipped when the queue is read again.
//
// Upload: POST <collector> with up to BatchSize lines as newline-delimited JSON
// (Content-Type application/x-ndjson) and the header X-Batch-Id (a hash of the batch's event
// ids: the same events give the same id). The events leave the queue only after a 2xx answer,
// so a kill or a failure sends the batch again later; the event ids let a collector drop a
// repeat. Failures back off from FirstRetry, doubling, to MaxRetry. A batch is sent once
// BatchSize events wait, once the oldest has waited FlushAfter, on Flush(), and at Shutdown(),
// which gives the upload at most ExitBudget; what is not sent then waits for the next run.
//
// LogEvent and the other calls never wait for the disk or the network (frame thread).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Clock.h"

namespace bw {

class IHttpClient;

struct AnalyticsSinkOptions {
  std::size_t MaxEvents = 10000;
  std::size_t MaxBytes = std::size_t{5} << 20;
  std::size_t BatchSize = 500;
  std::chrono::milliseconds FirstRetry{1000};
  std::chrono::milliseconds MaxRetry{10 * 60 * 1000};
  std::chrono::milliseconds FlushAfter{30 * 1000};
  std::chrono::milliseconds ExitBudget{1000};
};

class AnalyticsSink final {
 public:
  static constexpr const char* QueueFileName = "analytics-queue.jsonl";
  static constexpr std::size_t LastKept = 20;

  struct Event {
    std::string Id;
    std::string Name;
    nlohmann::ordered_json Params;
  };
  struct Stats {
    std::size_t Queued = 0;     // waiting in the queue (on disk or about to be)
    std::uint64_t Dropped = 0;  // oldest events dropped at the bound, over all runs
    std::uint64_t Sent = 0;     // events a collector took in this run
  };

  // http must outlive the sink. collectorUrl may be empty: events are only queued.
  AnalyticsSink(IHttpClient& http, std::filesystem::path saveFolder, std::string collectorUrl,
                AnalyticsSinkOptions options = {});
  ~AnalyticsSink();  // Shutdown()
  AnalyticsSink(const AnalyticsSink&) = delete;
  AnalyticsSink& operator=(const AnalyticsSink&) = delete;

  void SetUserId(std::string id);
  // Queues one event; returns its id.
  std::string LogEvent(std::string name, nlohmann::ordered_json params, IDeviceClock::TimePoint at);
  void Flush();              // send what is queued soon (the game goes to the background)
  void SetSending(bool on);  // off: nothing is uploaded
  void Clear();              // everything queued is dropped, on disk too (not counted as dropped)
  void Shutdown();           // queues to disk, gives the upload ExitBudget, stops the worker

  Stats GetStats() const;
  std::vector<Event> LastEvents() const;  // the last LastKept events logged, oldest first
  const std::string& CollectorUrl() const { return _url; }

  struct Shared;  // state shared with the worker and the HTTP completions (AnalyticsSink.cpp)

 private:
  void Run();

  IHttpClient& _http;
  std::filesystem::path _file;
  std::string _url;
  AnalyticsSinkOptions _options;
  std::shared_ptr<Shared> _shared;
  std::string _userId;
  std::deque<Event> _last;
  std::thread _thread;
};

}  // namespace bw
