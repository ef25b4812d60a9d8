// The HTTP client against servers on this machine: answers, failures, the address rules,
// redirects, the body cap, time-outs, TLS verification and where completions run.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/http/CurlHttpClient.h"
#include "platform/http/Gate.h"
#include "platform/http/LoopbackServer.h"
#include "platform/http/UrlPolicy.h"

namespace bw {
namespace {

using httptest::DeadPort;
using httptest::Gate;
using httptest::LoopbackServer;
using httptest::TestCertificates;

// Sends and pumps completions until the answer is in (at most 20 s; the client's own limits
// end every request sooner).
HttpResponse Fetch(IHttpClient& client, HttpRequest request) {
  // The completion fills this in from inside DeliverCompleted, on the calling thread, so the loop
  // can read it without a lock.
  std::optional<HttpResponse> got;
  client.Send(std::move(request), [&](HttpResponse& r) { got = r; });
  for (int i = 0; i < 20000 && !got; ++i) {
    client.DeliverCompleted();
    if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // ASSERT_TRUE would not compile in a function that returns a value. The test is marked as failed
  // and the caller goes on with an empty response.
  EXPECT_TRUE(got) << "no completion";
  return got.value_or(HttpResponse{});
}

HttpRequest To(const std::string& url) {
  HttpRequest r;
  r.Url = url;
  return r;
}

HttpResponse Get(IHttpClient& client, const std::string& url) { return Fetch(client, To(url)); }

// Check returns a value when it refuses an address and nothing when it allows it, hence the
// negation in the loop.
TEST(UrlPolicyTest, HttpsAnywhereHttpOnlyOnThisMachine) {
  struct Case {
    const char* Url;
    bool Allowed;
  };
  const Case cases[] = {
      {"https://config.example.org/a.json", true},
      {"https://203.0.113.5:8443/x", true},
      {"http://127.0.0.1:8080/x", true},
      {"http://127.45.6.7/x", true},
      {"http://[::1]:9000/x", true},
      {"http://config.example.org/a.json", false},
      {"http://192.168.1.10/x", false},
      {"http://localhost/x", false},
      {"http://128.0.0.1/x", false},
      {"http://[::2]/x", false},
      {"ftp://127.0.0.1/x", false},
      {"file:///etc/passwd", false},
      {"not an address", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(!UrlPolicy::Check(c.Url).has_value(), c.Allowed) << c.Url;
}

TEST(HttpClientTest, AnswersAndFailures) {
  LoopbackServer server;
  server.Http().Get("/doc", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"a":1})", "application/json");
  });
  server.Http().Get("/broken", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("oops", "text/plain");
  });
  server.Start();
  CurlHttpClient client;

  HttpResponse good = Get(client, server.Url("/doc"));
  EXPECT_TRUE(good.Ok()) << good.Describe();
  EXPECT_EQ(good.Body, R"({"a":1})");

  HttpResponse broken = Get(client, server.Url("/broken"));
  EXPECT_FALSE(broken.Ok());
  // A 500 is still an answer: the transfer itself worked, so Error stays None and only the status
  // makes Ok() false.
  EXPECT_EQ(broken.Error, HttpError::None);
  EXPECT_EQ(broken.Status, 500);

  // Must live until the request is over, since it is what keeps the port from being given to a
  // server.
  const DeadPort dead;
  HttpResponse down = Get(client, dead.Url("/doc"));
  EXPECT_EQ(down.Error, HttpError::Connect) << down.Describe();

  const int before = server.Requests();
  HttpResponse plain = Get(client, "http://brickwork.invalid/doc");
  // Names under .invalid never resolve, so Refused rather than a connection error shows that the
  // address rule decided.
  EXPECT_EQ(plain.Error, HttpError::Refused);
  EXPECT_NE(plain.Message.find("https://"), std::string::npos) << plain.Message;
  EXPECT_EQ(server.Requests(), before);
}

TEST(HttpClientTest, PostsBodyAndHeaders) {
  LoopbackServer server;
  // Written by the handler on the server's side and read here only after Fetch has the answer,
  // which is sent once the handler has returned.
  std::string body, batch, type;
  server.Http().Post("/events", [&](const httplib::Request& req, httplib::Response& res) {
    body = req.body;
    batch = req.get_header_value("X-Batch-Id");
    type = req.get_header_value("Content-Type");
    // An answer without a body, which must count as Ok() just as a 200 does.
    res.status = 204;
  });
  server.Start();
  CurlHttpClient client;
  HttpRequest post = To(server.Url("/events"));
  post.Method = HttpMethod::Post;
  post.Headers = {{"X-Batch-Id", "b1"}, {"Content-Type", "application/x-ndjson"}};
  post.Body = "{\"n\":1}\n{\"n\":2}\n";
  HttpResponse r = Fetch(client, post);
  EXPECT_TRUE(r.Ok()) << r.Describe();
  EXPECT_EQ(body, "{\"n\":1}\n{\"n\":2}\n");
  EXPECT_EQ(batch, "b1");
  EXPECT_EQ(type, "application/x-ndjson");
}

// Tries the cap on a body whose length is announced and on one whose length is not, then at the
// exact edge of a cap set by the request.
TEST(HttpClientTest, BodyCapStopsLargeAnswers) {
  LoopbackServer server;
  const std::size_t fifty = 50u << 20;
  server.Http().Get("/sized", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(fifty, 'x'), "application/octet-stream");  // with its length up front
  });
  server.Http().Get("/stream", [&](const httplib::Request&, httplib::Response& res) {
    // Chunked answers carry no length, so the client can find the excess only by counting what
    // arrives. Left to finish, this would send 800 chunks of 64 KiB, which make 50 MiB.
    res.set_chunked_content_provider("application/json", [&](size_t offset, httplib::DataSink& sink) {
      if (offset >= fifty) {
        sink.done();
        return true;
      }
      const std::string chunk(64 * 1024, ' ');
      return sink.write(chunk.data(), chunk.size());
    });
  });
  server.Http().Get("/small", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(1000, 'y'), "text/plain");
  });
  server.Start();
  CurlHttpClient client;
  for (const char* path : {"/sized", "/stream"}) {
    HttpResponse r = Get(client, server.Url(path));
    EXPECT_EQ(r.Error, HttpError::TooLarge) << path << ": " << r.Describe();
    // Even a failed answer must not hold more than the cap.
    EXPECT_LE(r.Body.size(), HttpRequest::DefaultMaxBodyBytes);
  }
  // The body is 1000 bytes: a cap of 999 fails and a cap of 1000 passes, so the cap itself is
  // still allowed. Fetch takes its request by value, which lets the same one be changed and sent
  // again.
  HttpRequest small = To(server.Url("/small"));
  small.MaxBodyBytes = 999;
  HttpResponse capped = Fetch(client, small);
  EXPECT_EQ(capped.Error, HttpError::TooLarge);
  small.MaxBodyBytes = 1000;
  HttpResponse fits = Fetch(client, small);
  EXPECT_TRUE(fits.Ok()) << fits.Describe();
}

TEST(HttpClientTest, RedirectsFollowedWithinTheRules) {
  LoopbackServer server;
  server.Http().Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    // /hop/n redirects n times before it answers, so the number in the path is the number of
    // redirects the client has to follow.
    const int n = std::stoi(req.matches[1]);
    if (n == 0)
      res.set_content("arrived", "text/plain");
    else
      res.set_redirect("/hop/" + std::to_string(n - 1));
  });
  server.Http().Get("/away", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("http://brickwork.invalid/doc");
  });
  server.Start();
  CurlHttpClient client;

  HttpResponse three = Get(client, server.Url("/hop/3"));
  EXPECT_TRUE(three.Ok()) << three.Describe();
  EXPECT_EQ(three.Body, "arrived");
  // The response carries the address that answered in the end, not the one asked for.
  EXPECT_EQ(three.Url, server.Url("/hop/0"));

  // Three redirects are followed and the fourth is not, which puts the limit at three.
  HttpResponse four = Get(client, server.Url("/hop/4"));
  EXPECT_EQ(four.Error, HttpError::Redirect) << four.Describe();

  // The target is the kind of address that gives Refused when asked for directly; reached through
  // a redirect it is reported as Redirect.
  HttpResponse away = Get(client, server.Url("/away"));
  EXPECT_EQ(away.Error, HttpError::Redirect) << away.Describe();
}

TEST(HttpClientTest, TlsNeedsATrustedCertificateAndNeverFallsBackToHttp) {
  TestCertificates certs;
  ASSERT_TRUE(certs.Made()) << "openssl could not make the test certificates";
  LoopbackServer plain;
  plain.Http().Get("/doc",
                   [](const httplib::Request&, httplib::Response& res) { res.set_content("plain", "text/plain"); });
  plain.Start();
  LoopbackServer secure(certs);
  secure.Http().Get("/doc",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("secure", "text/plain"); });
  // The address is put together when the request comes in, so it holds the port that the plain
  // server got in Start().
  secure.Http().Get("/down",
                    [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(plain.Url("/doc")); });
  secure.Start();

  CurlHttpClient untrusting;  // the system's authorities do not know the test's
  HttpResponse refused = Get(untrusting, secure.Url("/doc"));
  EXPECT_EQ(refused.Error, HttpError::Tls) << refused.Describe();
  // Nothing of the answer may get through when the certificate is not accepted.
  EXPECT_TRUE(refused.Body.empty());

  // The same server and certificate as before; only the authority file differs, so trust alone
  // decides between the two outcomes.
  CurlHttpClientOptions withCa;
  withCa.CaFile = certs.CaFile();
  CurlHttpClient trusting(withCa);
  HttpResponse good = Get(trusting, secure.Url("/doc"));
  EXPECT_TRUE(good.Ok()) << good.Describe();
  EXPECT_EQ(good.Body, "secure");

  const int before = plain.Requests();
  HttpResponse down = Get(trusting, secure.Url("/down"));
  EXPECT_EQ(down.Error, HttpError::Redirect) << down.Describe();
  EXPECT_EQ(plain.Requests(), before);
}

TEST(HttpClientTest, HangingServerTimesOutWhileOthersAnswer) {
  LoopbackServer server;
  server.Http().Get("/quick",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("q", "text/plain"); });
  Gate gate;  // after the server: opens before it stops
  server.Http().Get("/hang", [&](const httplib::Request&, httplib::Response& res) {
    gate.Wait();
    res.set_content("late", "text/plain");
  });
  server.Start();
  CurlHttpClient client;

  std::optional<HttpResponse> hung;
  HttpRequest hang = To(server.Url("/hang"));
  // Far below the 10 s after which the gate gives up, so the client's limit is what ends this
  // request.
  hang.TotalTimeout = std::chrono::milliseconds(300);
  client.Send(hang, [&](HttpResponse& r) { hung = r; });
  // Get pumps completions for the whole client, so the hanging request's completion may already
  // run in here. The loop below waits only if it has not.
  HttpResponse quick = Get(client, server.Url("/quick"));  // not held up by the other one
  EXPECT_TRUE(quick.Ok()) << quick.Describe();
  for (int i = 0; i < 20000 && !hung; ++i) {
    client.DeliverCompleted();
    if (!hung) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(hung);
  EXPECT_EQ(hung->Error, HttpError::Timeout) << hung->Describe();
}

TEST(HttpClientTest, CompletionsRunWhereTheyAreAskedFor) {
  LoopbackServer server;
  Gate gate;  // after the server: opens before it stops
  server.Http().Get("/doc",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("d", "text/plain"); });
  server.Http().Get("/hang", [&](const httplib::Request&, httplib::Response&) { gate.Wait(); });
  server.Start();
  const std::thread::id frameThread = std::this_thread::get_id();

  {
    CurlHttpClient client;
    std::thread::id workerSeen, doneSeen;
    bool cancelledRan = false;
    HttpRequest request = To(server.Url("/doc"));
    // OnWorker runs before the completion and on another thread; what it changes in the response
    // is what the completion sees, so "d" arrives as "d+checked".
    request.OnWorker = [&](HttpResponse& r) {
      workerSeen = std::this_thread::get_id();
      r.Body += "+checked";
    };
    std::optional<HttpResponse> got;
    client.Send(std::move(request), [&](HttpResponse& r) {
      doneSeen = std::this_thread::get_id();
      got = r;
    });
    // Cancelled before the first DeliverCompleted, so its completion has had no chance to run,
    // even if the answer is already in.
    const HttpCallId dropped = client.Send(To(server.Url("/doc")), [&](HttpResponse&) { cancelledRan = true; });
    client.Cancel(dropped);
    for (int i = 0; i < 20000 && !got; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      client.DeliverCompleted();
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(got->Body, "d+checked");
    EXPECT_EQ(doneSeen, frameThread);
    EXPECT_NE(workerSeen, frameThread);
    // Further rounds after the first answer, so that a completion which was merely late would
    // still be caught.
    for (int i = 0; i < 50; ++i) client.DeliverCompleted();
    EXPECT_FALSE(cancelledRan);
  }

  // A client that goes away with a request in flight drops it and stops at once.
  bool ran = false;
  {
    // The flag is declared outside this block because the completion refers to it and it is read
    // after the client is gone. The gate is still closed, so no answer can arrive while the client
    // lives.
    CurlHttpClient client;
    client.SendDirect(To(server.Url("/hang")), [&](HttpResponse&) { ran = true; });
    // Gives the request time to get under way, so that the client is destroyed in the middle of
    // it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace bw
