// norvale-cli check, run as the program itself against the local RDAP fixture, which
// answers from this test's event loop while the program waits.
#include <gtest/gtest.h>

#include "availability/TAvailabilityBook.h"
#include "availability/TAvailabilitySettings.h"
#include "support/TTempDir.h"
#include "support/qt/TCliRunner.h"
#include "support/qt/TRdapFixture.h"
#include "util/TSettingsStore.h"

namespace norvale {
namespace {

class AvailabilityCli : public ::testing::Test {
protected:
    // Runs before every test, so each run of the program reads the fixture's bootstrap address
    // from this home's settings file.
    void SetUp() override { PointAt(rdap.BootstrapUrl()); }

    // Writes both values as strings through a store opened on the home's settings file. PerSecond
    // 10 spaces requests to one server at most 1000 / 10 = 100 ms apart.
    void PointAt(const std::string& bootstrap) {
        TSettingsStore store(home.SettingsFile());
        store.SetValue(TAvailabilitySettings::kKey, "Bootstrap", TRegDataType::String, bootstrap);
        store.SetValue(TAvailabilitySettings::kKey, "PerSecond", TRegDataType::String, "10");
    }

    // Runs the program as a child process with these arguments, pointed at the home's data folder,
    // and returns its exit code with what it wrote to stdout and stderr.
    test::TCliRun Cli(const std::vector<std::string>& args) {
        return test::RunCli(args, test::TCliRunOptions::InDataDir(home.DataFolder()));
    }

    // Reads the book file back the way the program left it and keeps only those of the five names
    // that have an entry. A name never checked is absent, so the map's size counts the names
    // checked.
    std::map<std::string, TAvailabilityEntry> Kept() const {
        TAvailabilityBook book;
        book.Load(home.DataFolder() + TAvailabilityBook::kFileName);
        std::map<std::string, TAvailabilityEntry> entries;
        for (const char* domain : {"taken.test", "free.test", "broken.test", "shop.de", "b.test"})
            if (const TAvailabilityEntry* entry = book.Find(domain))
                entries[domain] = *entry;
        return entries;
    }

    test::TIsolatedHome home;
    test::TRdapFixture rdap;
};

TEST_F(AvailabilityCli, ChecksTheNamesGivenInOrderAndKeepsTheResults) {
    // Lines come in the order the names were given, each spelled as typed and split by tabs into
    // answer and detail. Unknown answers still exit 0.
    const test::TCliRun run = Cli({"check", "broken.test", "taken.test", "FREE.test", "shop.de"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "broken.test\tunknown\tserver error 500\n"
              "taken.test\tregistered\tstatus: active, pending delete; expires "
              "2026-12-20T00:00:00Z\n"
              "FREE.test\tavailable\t\n"
              "shop.de\tunknown\textension not covered by RDAP\n");
    // The summary goes to stderr, which leaves stdout to the result lines alone.
    EXPECT_NE(run.err.find("Checked 4 of 4"), std::string::npos) << run.err;
    const auto kept = Kept();
    // Four, not five: b.test was never checked, so Kept finds no entry for it.
    ASSERT_EQ(kept.size(), 4u);
    // FREE.test was given in capitals, yet its entry is found under lower case.
    EXPECT_EQ(kept.at("free.test").Result.Answer, TAvailability::Available);
    // Both values are seconds: the entry must have been stamped within the last minute.
    EXPECT_LE(UtcNow() - kept.at("free.test").CheckedAt, 60);
    // The registry of servers was fetched once and kept.
    EXPECT_EQ(rdap.http.requests.count("/dns.json"), 1);

    // A new check replaces its line; the others stay.
    rdap.http.Route(rdap.PathOf("free.test"), rdap.TakenBody());
    // Only free.test is named this time, so only its line is printed.
    EXPECT_EQ(Cli({"check", "free.test"}).out,
              "free.test\tregistered\tstatus: active, pending "
              "delete; expires 2026-12-20T00:00:00Z\n");
    // Each call to Kept reads the file again, after the second run has written it.
    EXPECT_EQ(Kept().at("free.test").Result.Answer, TAvailability::Registered);
    EXPECT_EQ(Kept().size(), 4u);
    // The second run was a separate process, yet it needed no download: the copy kept in the data
    // folder served it.
    EXPECT_EQ(rdap.http.requests.count("/dns.json"), 1);
}

TEST_F(AvailabilityCli, ChecksTheDraftsByDefaultOrTheListNamed) {
    // Drafts are added through the program itself, as a user would.
    ASSERT_EQ(Cli({"drafts", "add", "taken.test"}).exitCode, 0);
    ASSERT_EQ(Cli({"drafts", "add", "b.test"}).exitCode, 0);
    // With no names and no --list, check takes every draft.
    test::TCliRun run = Cli({"check"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Only the first line is compared in full. For b.test, the leading newline makes the search
    // match a whole line.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
              "taken.test\tregistered\tstatus: active, "
              "pending delete; expires 2026-12-20T00:00:00Z");
    EXPECT_NE(run.out.find("\nb.test\tavailable\t\n"), std::string::npos) << run.out;

    run = Cli({"check", "--list", "match"});  // an empty list: nothing to ask
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    // A list and names together is a usage error, exit 2. So is a list name the program does not
    // accept.
    EXPECT_EQ(Cli({"check", "--list", "drafts", "a.test"}).exitCode, 2);
    EXPECT_EQ(Cli({"check", "--list", "other"}).exitCode, 2);
}

TEST_F(AvailabilityCli, NoRegistryOfServersIsExitThree) {
    // Valid JSON, but without the registry's shape.
    rdap.http.Route("/dns.json", QByteArray("{\"not\": \"a registry\"}"));
    test::TCliRun run = Cli({"check", "taken.test"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("is not a registry of RDAP servers"), std::string::npos) << run.err;
    // A failure leaves stdout empty.
    EXPECT_EQ(run.out, "");

    rdap.http.Close();
    run = Cli({"check", "taken.test"});
    EXPECT_EQ(run.exitCode, 3);
    // With the server closed, the error now names the download rather than the reply's content.
    EXPECT_NE(run.err.find("Cannot download"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace norvale
