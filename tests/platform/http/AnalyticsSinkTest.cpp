// The analytics queue and its uploader against a collector on this machine: a long outage
// within the queue's bound, every kept event arriving once, nothing lost to an exit in the
// middle of an upload or to a line cut short, and the exit's last chance to send.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/StoreTestFolder.h"
#include "platform/http/AnalyticsSink.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/http/Gate.h"
#include "platform/http/LoopbackServer.h"

namespace bw {
namespace {

using namespace std::chrono_literals;

// A collector that records every event id it is given, and can be down (503) for a while.
struct Collector {
  httptest::LoopbackServer Server;
  std::atomic<bool> Down{false};
  std::size_t UpFrom = 0;  // the first upload (by arrival) that a collector back up takes in
  std::mutex Mutex;
  std::map<std::string, int> Seen;   // event id -> times received in an accepted batch
  std::vector<std::string> Batches;  // X-Batch-Id of every POST, accepted or not
  std::vector<std::string> Names;    // names in arrival order
  std::atomic<int> Accepted{0};

  Collector() {
    Server.Http().Post("/events", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(Mutex);
      const bool sentWhileDown = Batches.size() < UpFrom;
      Batches.push_back(req.get_header_value("X-Batch-Id"));
      if (Down || sentWhileDown || req.get_header_value("Content-Type") != "application/x-ndjson") {
        res.status = 503;
        return;
      }
      std::istringstream lines(req.body);
      for (std::string line; std::getline(lines, line);) {
        const auto j = nlohmann::json::parse(line);
        ++Seen[j["id"].get<std::string>()];
        Names.push_back(j["name"].get<std::string>());
      }
      ++Accepted;
      res.status = 200;
    });
    Server.Start();
  }
  // The outage ends. The sink sends one upload at a time, each after the answer to the one
  // before, so the upload that may still be on its way (sent during the outage, with events
  // dropped since) is the next to arrive: it is turned away as it would have been when sent.
  void ComeBack() {
    std::lock_guard lock(Mutex);
    UpFrom = Batches.size() + 1;
    Down = false;
  }
  std::string Url() { return Server.Url("/events"); }
  std::size_t Received() {
    std::lock_guard lock(Mutex);
    return Seen.size();
  }
};

AnalyticsSinkOptions Quick() {
  AnalyticsSinkOptions o;
  o.FirstRetry = 5ms;
  o.MaxRetry = 20ms;
  o.FlushAfter = 1h;   // only full batches, Flush() and the exit send
  o.ExitBudget = 20s;  // the exit's upload is answered well within it, however busy the machine
  return o;
}

const IDeviceClock::TimePoint At{};

bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 20000 && !done(); ++i) std::this_thread::sleep_for(1ms);
  return done();
}

TEST(AnalyticsSinkTest, LongOutageKeepsTheNewestWithinTheBoundAndSendsEachOnce) {
  storetest::StoreTestFolder folder;
  Collector collector;
  collector.Down = true;
  CurlHttpClient http;
  AnalyticsSink sink(http, folder.Path(), collector.Url(), Quick());

  // A day of play with the collector down: more events than the queue keeps.
  std::vector<std::string> ids;
  for (int i = 0; i < 12000; ++i) ids.push_back(sink.LogEvent("tick", {{"n", i}, {"pad", std::string(200, 'p')}}, At));
  ASSERT_TRUE(WaitFor([&] { return sink.GetStats().Dropped == 2000; }));
  EXPECT_EQ(sink.GetStats().Queued, 10000u);
  EXPECT_LE(std::filesystem::file_size(folder.Path() / AnalyticsSink::QueueFileName), (5u << 20) * 11 / 10);
  EXPECT_EQ(collector.Received(), 0u);

  collector.ComeBack();
  sink.Flush();
  ASSERT_TRUE(WaitFor([&] { return sink.GetStats().Queued == 0; })) << sink.GetStats().Queued;
  std::lock_guard lock(collector.Mutex);
  EXPECT_EQ(collector.Seen.size(), 10000u);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    auto it = collector.Seen.find(ids[i]);
    if (i < 2000)
      EXPECT_EQ(it, collector.Seen.end()) << "dropped event " << i << " arrived";
    else if (it == collector.Seen.end() || it->second != 1)
      ADD_FAILURE() << "event " << i << " arrived " << (it == collector.Seen.end() ? 0 : it->second) << " times";
  }
  EXPECT_EQ(sink.GetStats().Sent, 10000u);
  EXPECT_GE(collector.Accepted.load(), 20);  // batches of at most 500
}

TEST(AnalyticsSinkTest, AnExitDuringAnUploadLosesNothing) {
  storetest::StoreTestFolder folder;
  std::vector<std::string> ids;
  std::string firstBatch;
  {
    httptest::LoopbackServer hanging;
    httptest::Gate gate;  // after the server: opens before it stops
    std::string seenBatch;
    hanging.Http().Post("/events", [&](const httplib::Request& req, httplib::Response&) {
      seenBatch = req.get_header_value("X-Batch-Id");
      gate.Wait();
    });
    hanging.Start();
    CurlHttpClient http;
    AnalyticsSinkOptions o = Quick();
    o.ExitBudget = 100ms;
    {
      AnalyticsSink sink(http, folder.Path(), hanging.Url("/events"), o);
      for (int i = 0; i < 30; ++i) ids.push_back(sink.LogEvent("tap", {{"n", i}}, At));
      sink.Flush();
      ASSERT_TRUE(WaitFor([&] { return hanging.Requests() > 0; }));
    }  // the game ends while the collector has not answered
    firstBatch = seenBatch;
  }
  // A kill while an event was being appended leaves half a line at the end.
  { std::ofstream(folder.Path() / AnalyticsSink::QueueFileName, std::ios::app) << R"({"id":"cut-sh)"; }

  Collector collector;
  CurlHttpClient http;
  AnalyticsSink next(http, folder.Path(), collector.Url(), Quick());
  ASSERT_TRUE(WaitFor([&] { return next.GetStats().Queued == 30; }));
  next.Flush();
  ASSERT_TRUE(WaitFor([&] { return collector.Received() == 30; }));
  std::lock_guard lock(collector.Mutex);
  for (const std::string& id : ids) EXPECT_EQ(collector.Seen[id], 1);
  ASSERT_EQ(collector.Batches.size(), 1u);
  EXPECT_EQ(collector.Batches[0], firstBatch);  // the same events, the same batch id
}

TEST(AnalyticsSinkTest, TheExitSendsWhatWaitsAndSendingOffSendsNothing) {
  storetest::StoreTestFolder folder;
  Collector collector;
  CurlHttpClient http;
  {
    AnalyticsSink sink(http, folder.Path(), collector.Url(), Quick());
    sink.LogEvent("end_session", {{"session_length", 12}}, At);
    sink.LogEvent("start_session", nlohmann::ordered_json::object(), At);
  }  // FlushAfter is an hour: only the exit sends them
  {
    std::lock_guard lock(collector.Mutex);
    EXPECT_EQ(collector.Names, (std::vector<std::string>{"end_session", "start_session"}));
  }

  AnalyticsSink quiet(http, folder.Path(), collector.Url(), Quick());
  quiet.SetSending(false);
  quiet.LogEvent("level_up", {{"level", 3}}, At);
  quiet.Flush();
  quiet.Shutdown();
  EXPECT_EQ(collector.Received(), 2u);
  EXPECT_EQ(quiet.GetStats().Queued, 1u);  // it waits on disk for a run that may send it
}

}  // namespace
}  // namespace bw
