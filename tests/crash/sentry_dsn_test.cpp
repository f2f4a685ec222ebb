#include "crash/sentry_dsn.hpp"

#include <gtest/gtest.h>

namespace clicktrove::crash {
namespace {

TEST(SentryDsn, BuildsTheEnvelopeAddressAndAuthenticationFromTheDsn) {
    struct Case {
        const char* dsn;
        const char* envelopeUrl;
        const char* key;
    };
    for (const Case& c : {
             Case{"https://0123456789abcdef0123456789abcdef@o1234567.ingest.us.sentry.io/4507012345678912",
                  "https://o1234567.ingest.us.sentry.io/api/4507012345678912/envelope/",
                  "0123456789abcdef0123456789abcdef"},
             Case{"http://abc123@127.0.0.1:8080/42", "http://127.0.0.1:8080/api/42/envelope/", "abc123"},
             // A self-hosted service on a port of its own and below a path, as configuring accepts it.
             Case{"https://0123456789abcdef0123456789abcdef@sentry.example.com:9000/errors/42",
                  "https://sentry.example.com:9000/errors/api/42/envelope/", "0123456789abcdef0123456789abcdef"},
             // A service below a path, and the old form with a secret (which is not sent).
             Case{"https://abc:def@sentry.example.com/errors/7", "https://sentry.example.com/errors/api/7/envelope/",
                  "abc"},
         }) {
        SCOPED_TRACE(c.dsn);
        const auto dsn = SentryDsn::parse(c.dsn);
        ASSERT_TRUE(dsn);
        EXPECT_EQ(dsn->envelopeUrl(), c.envelopeUrl);
        EXPECT_EQ(dsn->publicKey(), c.key);
        EXPECT_EQ(dsn->text(), c.dsn);
        EXPECT_EQ(dsn->authHeader("client/1.0"),
                  std::string("Sentry sentry_version=7, sentry_client=client/1.0, sentry_key=") + c.key);
    }
}

TEST(SentryDsn, RefusesWhatIsNotADsn) {
    for (const char* text :
         {"", "0123456789abcdef@o1.ingest.sentry.io/1", "ftp://abc@host/1", "https://host/1", "https://@host/1",
          "https://abc@/1", "https://abc@host", "https://abc@host/", "https://abc@host/project", "https://xyz!@host/1",
          "https://abc@host/1?x=1", "https://abc@ho st/1"}) {
        EXPECT_FALSE(SentryDsn::parse(text)) << text;
    }
}

}  // namespace
}  // namespace clicktrove::crash
