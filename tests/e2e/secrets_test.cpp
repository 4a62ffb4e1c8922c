// Known, unique secrets are planted wherever the program finds credentials: the stored web
// cookies and Codex token (through `quillon set-credential`, as a user stores them), the Claude
// Code login file and the Codex login file. Then every way of running the program is tried,
// and no secret may show in anything it prints, the settings file must stay private, and each
// secret may travel only to the service it belongs to.
#include "app/auth_store.h"
#include "app/panel_application.h"
#include "app/production_services.h"
#include "intents/shared_usage_data.h"
#include "quillon_process.h"
#include "sample_service.h"
#include "support/qt_wait.h"
#include "support/test_ca.h"
#include "temporary_home.h"

#include <QProcess>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace quillon {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int deadlineMs = 30000;

// Every secret carries a marker that nothing else in the program or the tests produces.
struct Secret {
    const char* what;
    std::string value;
};

const Secret claudeCookie{"Claude cookie header", "sessionKey=sk-ant-sid01-PLANTED-c1a7e3f0"};
const Secret chatgptCookie{"ChatGPT cookie header",
                           "__Secure-next-auth.session-token=PLANTED-5b9d2c0e"};
const Secret storedCodexToken{"stored Codex token", "eyJhbGciOi.PLANTED-stored-91f2aa"};
const Secret oauthToken{"Claude Code OAuth token", "sk-ant-oat01-PLANTED-oauth-4d8e11"};
const Secret codexFileToken{"Codex login file token", "eyJhbGciOi.PLANTED-file-63aa07"};

const std::vector<Secret>& allSecrets() {
    static const std::vector<Secret> secrets{claudeCookie, chatgptCookie, storedCodexToken,
                                             oauthToken, codexFileToken};
    return secrets;
}

// Fails for every secret found in `text`; `where` names the text in the message.
void expectNoSecretIn(const std::string& text, const std::string& where) {
    for (const Secret& secret : allSecrets()) {
        EXPECT_EQ(text.find(secret.value), std::string::npos) << secret.what << " in " << where;
    }
    // A secret cut short or run together with other text still carries the marker.
    EXPECT_EQ(text.find("PLANTED"), std::string::npos) << "part of a secret in " << where;
}

class SecretsTest : public ::testing::Test {
protected:
    // The two login files, written as the command-line tools write them.
    void plantLoginFiles() {
        const double expiresAt = std::chrono::duration<double>(
                                     (std::chrono::system_clock::now() + 8h).time_since_epoch())
                                     .count();
        home.write(".claude/.credentials.json",
                   nlohmann::json{{"claudeAiOauth",
                                   {{"accessToken", oauthToken.value},
                                    {"refreshToken", "sk-ant-ort01-PLANTED-refresh-77b0"},
                                    {"expiresAt", expiresAt}}}}
                       .dump());
        home.write(".codex/auth.json",
                   nlohmann::json{{"tokens", {{"access_token", codexFileToken.value}}}}.dump());
    }

    // The stored credentials, given to `quillon set-credential` on standard input.
    void storeThroughTheCommandLine() {
        ASSERT_EQ(run({"set-credential", "claude-cookie"}, claudeCookie.value + "\n"), 0);
        ASSERT_EQ(run({"set-credential", "codex-cookie"}, chatgptCookie.value + "\n"), 0);
        ASSERT_EQ(run({"set-credential", "codex-token"}, storedCodexToken.value), 0);
        const AuthStore stored{SettingsFile(home.settingsPath())};
        ASSERT_EQ(stored.claudeCookieHeader(), claudeCookie.value);
        ASSERT_EQ(stored.codexCookieHeader(), chatgptCookie.value);
        ASSERT_EQ(stored.codexAccessToken(), storedCodexToken.value);
    }

    // Runs the binary, checks that it printed no secret, and gives its exit code.
    int run(const QStringList& args, const std::string& input = {}) {
        const test::ProcessOutcome outcome = test::runQuillon(args, input);
        const std::string where = "the output of quillon " + args.join(' ').toStdString();
        expectNoSecretIn(outcome.out, where);
        expectNoSecretIn(outcome.err, where);
        return outcome.exitCode;
    }

    void expectPrivateSettings() const {
        const auto file = fs::status(home.settingsFile());
        ASSERT_TRUE(fs::is_regular_file(file));
        EXPECT_EQ(file.permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(fs::status(home.settingsFile().parent_path()).permissions() & fs::perms::all,
                  fs::perms::owner_all);
    }

    // Nothing the program writes (caches, locks, cards, logs) holds a secret: only the settings
    // file and the two login files do.
    void expectNoSecretWrittenElsewhere() const {
        const std::set<fs::path> holders{home.settingsFile(),
                                         home.path() / ".claude/.credentials.json",
                                         home.path() / ".codex/auth.json"};
        for (const auto& entry : fs::recursive_directory_iterator(home.path())) {
            if (!entry.is_regular_file() || holders.contains(entry.path())) {
                continue;
            }
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string contents{std::istreambuf_iterator<char>(in), {}};
            expectNoSecretIn(contents, entry.path().string());
        }
    }

    test::TemporaryHome home;
};

TEST_F(SecretsTest, NoCommandPrintsAPlantedSecret) {
    plantLoginFiles();
    ASSERT_NO_FATAL_FAILURE(storeThroughTheCommandLine());
    // Storing the same secret again says nothing of it either.
    EXPECT_EQ(run({"set-credential", "codex-token"}, storedCodexToken.value + "\n"), 0);

    const auto everyCommand = [&] {
        EXPECT_EQ(run({"--help"}), 0);
        EXPECT_EQ(run({"--version"}), 0);
        EXPECT_EQ(run({"get-usage"}), 0);
        EXPECT_EQ(run({"get-claude-usage"}), 0);
        EXPECT_EQ(run({"get-codex-usage"}), 0);
        EXPECT_EQ(run({"refresh-usage"}), 0);
        EXPECT_EQ(run({"shortcuts"}), 0);
        EXPECT_EQ(run({"shortcuts", "--desktop-actions"}), 0);
        EXPECT_EQ(run({"no-such-command", QString::fromStdString(claudeCookie.value)}), 2);
        EXPECT_EQ(run({"set-credential", "no-such-credential"}, oauthToken.value), 2);
        EXPECT_EQ(run({"get-claude-usage", "--no-such-option"}), 2);
        const fs::path card = home.path() / "card.png";
        EXPECT_EQ(run({"get-usage", "--card", QString::fromStdString(card.string())}), 0);
        EXPECT_TRUE(fs::is_regular_file(card));
    };
    // Without a saved snapshot, and with one.
    everyCommand();
    SettingsFile settings(home.settingsPath());
    SharedUsageData::from(std::nullopt, std::nullopt, std::chrono::system_clock::now())
        .save(settings);
    SharedUsageData snapshot;
    snapshot.claudePercent = 91;
    snapshot.codexPercent = 12;
    snapshot.claudePlan = "max";
    snapshot.claudeResetTime = "Resets in 1h 10m";
    snapshot.lastUpdated = std::chrono::system_clock::now();
    snapshot.save(settings);
    everyCommand();

    for (const char* name : {"claude-cookie", "codex-cookie", "codex-token"}) {
        EXPECT_EQ(run({"set-credential", name, "--clear"}), 0) << name;
    }
    const AuthStore cleared{SettingsFile(home.settingsPath())};
    EXPECT_EQ(cleared.claudeCookieHeader(), "");
    EXPECT_EQ(cleared.codexCookieHeader(), "");
    EXPECT_EQ(cleared.codexAccessToken(), "");
    expectPrivateSettings();
    expectNoSecretWrittenElsewhere();
}

TEST_F(SecretsTest, ThePanelApplicationPrintsNoSecretAndEndsCleanlyOnSigterm) {
    plantLoginFiles();
    ASSERT_NO_FATAL_FAILURE(storeThroughTheCommandLine());

    QProcess panel;
    QProcessEnvironment env = test::headlessEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    panel.setProcessEnvironment(env);
    panel.start(QStringLiteral(QUILLON_BINARY), QStringList{});
    ASSERT_TRUE(panel.waitForStarted(10000));

    // The first refresh ends with the snapshot saved, whatever the unreachable hosts answered.
    const SettingsFile settings(home.settingsPath());
    EXPECT_TRUE(test::waitUntil(
        [&] {
            return settings.readBytes("sharedUsageData").has_value() ||
                   panel.state() == QProcess::NotRunning;
        },
        deadlineMs * 2));
    ASSERT_EQ(panel.state(), QProcess::Running) << panel.readAllStandardError().toStdString();
    const auto snapshot = SharedUsageData::load(settings);
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_EQ(snapshot->claudePercent, std::nullopt);
    EXPECT_EQ(snapshot->codexPercent, std::nullopt);

    panel.terminate();
    ASSERT_TRUE(test::waitUntil([&] { return panel.state() == QProcess::NotRunning; }, 5000));
    EXPECT_EQ(panel.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(panel.exitCode(), 0);
    expectNoSecretIn(panel.readAllStandardOutput().toStdString(), "the panel's standard output");
    expectNoSecretIn(panel.readAllStandardError().toStdString(), "the panel's standard error");
    expectPrivateSettings();
    expectNoSecretWrittenElsewhere();
}

// Which of the three services a request went to, by its path.
enum class Service { claudeApi, claudeWeb, chatgpt, unknown };

Service serviceOf(const std::string& path) {
    if (path == "/api/oauth/usage") {
        return Service::claudeApi;
    }
    if (path.starts_with("/api/organizations")) {
        return Service::claudeWeb;
    }
    if (path == "/api/auth/session" || path.starts_with("/backend-api/")) {
        return Service::chatgpt;
    }
    return Service::unknown;
}

// The secrets each service may see.
std::vector<Secret> allowedAt(Service service) {
    switch (service) {
    case Service::claudeApi:
        return {oauthToken};
    case Service::claudeWeb:
        return {claudeCookie};
    case Service::chatgpt:
        return {chatgptCookie, storedCodexToken, codexFileToken};
    case Service::unknown:
        break;
    }
    return {};
}

TEST_F(SecretsTest, EachSecretReachesOnlyItsOwnService) {
    plantLoginFiles();
    {
        AuthStore store{SettingsFile(home.settingsPath())};
        store.setClaudeCookieHeader(claudeCookie.value);
        store.setCodexCookieHeader(chatgptCookie.value);
        store.setCodexAccessToken(storedCodexToken.value);
    }
    const auto& certificates = test::testCertificates();
    demo::SampleService service{
        demo::SampleFigures{}, demo::SampleTls{certificates.certificateFile, certificates.keyFile}};
    ProviderEnvironment env;
    env.claudeApiBase = env.claudeWebBase = env.chatgptBase = service.baseUrl();
    env.home = home.path();
    env.securityTool = (home.path() / "no-keychain-tool").string();
    env.userName = "ada";
    env.fetch.caFile = certificates.caFile.string();
    env.fetch.timeout = 20s;

    PanelApplication parts(
        [&env](KeyValueStore& snapshotStore) { return productionServices(snapshotStore, env); });
    AppState& state = parts.appState();
    const auto refreshed = [&](std::size_t cycle) {
        return state.lastUpdated().has_value() && !state.isRefreshing() &&
               service.requests().size() >= cycle;
    };
    // Both login files in use.
    ASSERT_TRUE(test::waitUntil([&] { return refreshed(2); }, deadlineMs));
    ASSERT_TRUE(state.claudeUsage().has_value() && state.codexUsage().has_value());

    // Without them: the stored Claude cookie and the stored Codex token.
    fs::remove(home.path() / ".claude/.credentials.json");
    fs::remove(home.path() / ".codex/auth.json");
    std::size_t before = service.requests().size();
    state.refreshAll();
    ASSERT_TRUE(test::waitUntil([&] { return refreshed(before + 3); }, deadlineMs));

    // Without the stored token: one from the ChatGPT session of the stored cookie.
    parts.authStore().setCodexAccessToken("");
    before = service.requests().size();
    state.refreshAll();
    ASSERT_TRUE(test::waitUntil([&] { return refreshed(before + 4); }, deadlineMs));
    EXPECT_EQ(parts.authStore().codexAccessToken(), "sample-session-token");

    std::map<std::string, int> deliveries;
    for (const demo::SampleRequest& request : service.requests()) {
        const Service to = serviceOf(request.path);
        EXPECT_NE(to, Service::unknown) << request.target;
        const std::vector<Secret> allowed = allowedAt(to);
        const std::string sent = request.target + "\n" + request.headerText();
        for (const Secret& secret : allSecrets()) {
            const bool isAllowed = std::any_of(allowed.begin(), allowed.end(), [&](const auto& a) {
                return a.value == secret.value;
            });
            if (sent.find(secret.value) == std::string::npos) {
                continue;
            }
            EXPECT_TRUE(isAllowed) << secret.what << " sent to " << request.target;
            EXPECT_EQ(request.target.find(secret.value), std::string::npos)
                << secret.what << " in the address " << request.target;
            ++deliveries[secret.what];
        }
        EXPECT_EQ(sent.find("PLANTED-refresh"), std::string::npos)
            << "the Claude Code refresh token sent to " << request.target;
    }
    // Each secret was used where it belongs, so the checks above had something to look at.
    for (const Secret& secret : allSecrets()) {
        EXPECT_GE(deliveries[secret.what], 1) << secret.what << " never sent";
    }
}

} // namespace
} // namespace quillon
