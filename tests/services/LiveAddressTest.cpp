// Which addresses the live services may talk to: the operator's over HTTPS, a test server's on
// the loopback address over plain HTTP, nothing else; and when the events may name the device
// (the servers themselves run in tests/live).
#include <gtest/gtest.h>

#include <string>

#include "platform/services/HttpClient.h"
#include "services/AnalyticsConsent.h"

namespace {

TEST(LiveAddress, OnlyHttpsOrTheLoopbackAddress) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://config.example.com/merge/config.json", true},
      {"https://events.example.com:8443/?query=INSERT", true},
      {"http://127.0.0.1:8123/?query=INSERT", true},
      {"http://127.0.0.1/config.json", true},
      {"http://config.example.com/config.json", false},
      {"http://localhost:8123/", false},  // a name can be made to point anywhere
      {"http://127.0.0.1.example.com/", false},
      {"http://127.0.0.1:80@example.com/", false},  // the host is example.com
      {"ftp://127.0.0.1/config.json", false},
      {"file:///etc/passwd", false},
      {"https://", false},
      {"", false},
      {"config.json", false},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(engine::HttpUrlAllowed(c.url, why), c.allowed) << c.url;
    if (!c.allowed) {
      EXPECT_FALSE(why.empty()) << c.url;
    }
  }
}

TEST(LiveAddress, ARefusedAddressIsNeverAsked) {
  engine::HttpRequest request;
  request.url = "http://example.com/";
  const engine::HttpResponse response = engine::HttpSend(request);
  EXPECT_EQ(response.status, 0);
  EXPECT_NE(response.error.find("https"), std::string::npos) << response.error;
}

TEST(LiveConsent, TheDeviceIdGoesOnlyWithConsentOrWhereNoneIsAsked) {
  using engine::Consent;
  struct Case {
    std::optional<Consent> consent;
    bool sent;
  };
  const Case cases[] = {
      {std::nullopt, false},  // not known (yet): nothing personal
      {Consent{Consent::Status::Unknown, Consent::Zone::Unknown, false}, false},
      {Consent{Consent::Status::Unknown, Consent::Zone::None, false}, true},
      {Consent{Consent::Status::NonPersonalized, Consent::Zone::Gdpr, false}, false},
      {Consent{Consent::Status::PartlyPersonalized, Consent::Zone::Gdpr, true}, false},
      {Consent{Consent::Status::Personalized, Consent::Zone::Gdpr, true}, true},
      {Consent{Consent::Status::NonPersonalized, Consent::Zone::Ccpa, false}, false},
      {Consent{Consent::Status::Personalized, Consent::Zone::Ccpa, true}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game::MaySendDeviceId(c.consent), c.sent)
        << (c.consent ? c.consent->ToString() : std::string("no consent"));
  }
}

}  // namespace
