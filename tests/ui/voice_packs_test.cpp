/*
 * Checks that voice packs are copied from an offered folder to an installed one over several
 * frames, and that refused, interrupted or cancelled downloads leave no pack behind. The fixture
 * writes a small pack to a temporary directory and joins the service to a bare world and a network
 * state that tests can switch off. Calls such as check and download answer at once with a JSON
 * string, while progress and results arrive as async events when frames run. A separate test
 * follows the offline command line flag into a whole game.
 */
#include "platform/voice_packs.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/command_line.h"
#include "tests/framework/game_fixture.h"

namespace {

namespace fs = std::filesystem;

struct Collector final : engine::Instance {
    std::vector<nlohmann::json> events;
    void async(const engine::AsyncEvent& e) override {
        // Other kinds of async event are dropped, so the tests can treat an empty list as no news
        // from the service.
        if (e.type == platform::kRemoteAssetsEvent) events.push_back(e.data);
    }
};

class VoicePacksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        offered = dir.path() / "offered";
        installed = dir.path() / "save" / "sound";
        // The pack is 4000 bytes in two files, one of them in a subfolder, so the copy has to
        // descend into folders. At 1000 bytes a frame it takes four frames.
        write(offered / "de" / "a.wav", 3000);
        write(offered / "de" / "sub" / "b.wav", 1000);
        // Neither of these two folders may be listed as a language, which is why the listing test
        // expects "de" and then the end.
        fs::create_directories(offered / "xx");
        fs::create_directories(offered / "de_x");
        service = std::make_unique<platform::FolderVoicePacks>(world, network, offered, installed);
        service->bytes_per_frame = 1000;
        events = world.create<Collector>(0, 0);
    }
    static void write(const fs::path& file, std::size_t bytes) {
        fs::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before the service looks at the file.
        std::ofstream(file, std::ios::binary) << std::string(bytes, 'v');
    }
    // Gives an empty string both when no event has come and when the last one carries no status.
    std::string last_status() const {
        return events->events.empty() ? "" : events->events.back().value("status", "");
    }
    fwtest::TempDir dir;
    fs::path offered;
    fs::path installed;
    engine::World world;
    platform::NetworkState network;
    // Declared after world and network, so it is destroyed before the objects it was built with.
    std::unique_ptr<platform::FolderVoicePacks> service;
    Collector* events = nullptr;
};

TEST_F(VoicePacksTest, ListsOnlyLanguageFoldersAndCopiesAPackOverFramesWithProgress) {
    EXPECT_EQ(service->find_first("./sound/"), "de");
    EXPECT_EQ(service->find_next(), "");
    EXPECT_EQ(service->check("sound/de"), R"({"r":"missing"})");
    EXPECT_EQ(service->download("sound/de"), R"({"r":"start"})");
    EXPECT_TRUE(events->events.empty()) << "results come in a later frame";
    std::vector<double> progress;
    // The limit of 20 frames ends the test with a failure, not a hang, if the download stalls.
    for (int i = 0; i < 20 && last_status() != "complete"; ++i) {
        world.run_frame();
        for (const auto& e : events->events)
            if (e.value("status", "") == "download") {
                EXPECT_EQ(e.value("total_size", 0), 4000);
                progress.push_back(e.value("downloaded_size", 0.0));
            }
        // Clearing after each unfinished frame keeps a progress event from being counted twice.
        // The final events stay, because the checks below read them.
        if (last_status() != "complete") events->events.clear();
    }
    ASSERT_EQ(last_status(), "complete");
    EXPECT_EQ(events->events.back().value("pack", ""), "sound/de");
    EXPECT_EQ(progress, (std::vector<double>{1000, 2000, 3000, 4000}));
    EXPECT_EQ(service->check("sound/de"), R"({"r":"ready"})");
    EXPECT_EQ(fs::file_size(installed / "de" / "sub" / "b.wav"), 1000u);
    EXPECT_FALSE(fs::exists(installed / "de.part"));
}

TEST_F(VoicePacksTest, OfflineUnknownAndCancelledDownloadsLeaveNoPack) {
    // These fail for different reasons: a path step inside the name, a folder that is no language,
    // a missing "sound/" prefix, and a valid language that has no offered folder, which gets its
    // own reply.
    const std::pair<const char*, const char*> refused[] = {{"sound/../x", R"({"r":"unknown"})"},
                                                           {"sound/xx", R"({"r":"unknown"})"},
                                                           {"de", R"({"r":"unknown"})"},
                                                           {"sound/fr", R"({"r":"not_offered"})"}};
    for (auto [pack, reply] : refused) EXPECT_EQ(service->download(pack), reply) << pack;

    network.online = false;
    EXPECT_EQ(service->download("sound/de"), R"({"r":"offline"})");
    network.online = true;
    ASSERT_EQ(service->download("sound/de"), R"({"r":"start"})");
    EXPECT_EQ(service->download("sound/de"), R"({"r":"busy"})");
    world.run_frame();
    // One frame has run, so about 1000 of the 4000 bytes are copied and there is a partial pack to
    // clear away.
    network.online = false;  // the connection drops mid-way
    world.run_frame();
    world.run_frame();
    EXPECT_EQ(last_status(), "error");
    EXPECT_FALSE(service->downloading());
    EXPECT_FALSE(fs::exists(installed / "de.part"));
    EXPECT_EQ(service->check("sound/de"), R"({"r":"missing"})");

    network.online = true;
    // Drops the earlier error, so that the checks below can't see events of the previous download.
    events->events.clear();
    ASSERT_EQ(service->download("sound/de"), R"({"r":"start"})");
    world.run_frame();
    service->cancel();
    events->events.clear();
    // Six frames are more than the three that the rest of the pack would need, so a copy still
    // running would show itself here.
    for (int i = 0; i < 6; ++i) world.run_frame();
    EXPECT_TRUE(events->events.empty()) << "a cancelled download reports nothing more";
    EXPECT_FALSE(fs::exists(installed / "de.part"));
    EXPECT_FALSE(fs::exists(installed / "de"));
}

}  // namespace

namespace {

TEST(OfflineFlag, StartsTheGameWithTheNetworkOffSoNoPackDownloads) {
    const engine::CommandLine cl = engine::parse_command_line({"--offline", "--headless"});
    EXPECT_TRUE(cl.errors.empty());
    ASSERT_TRUE(cl.offline);
    EXPECT_FALSE(engine::parse_command_line({}).offline);
    // Declared before the game, so the directory outlives it.
    fwtest::TempDir dir;
    framework::GameOptions o;
    o.paths.set_save_dir(dir.path());
    o.paths.set_data_dir(dir.path());
    o.offline = cl.offline;
    // With a "fr" folder on offer, the refusal below can only be due to the network, not to a pack
    // that isn't offered.
    std::filesystem::create_directories(dir.path() / "voice_packs" / "fr");
    framework::Game game(std::move(o));
    EXPECT_FALSE(game.network.online);
    EXPECT_EQ(game.voice_packs->find_first("./sound/"), "fr");
    EXPECT_EQ(game.voice_packs->download("sound/fr"), R"({"r":"offline"})");
}

}  // namespace
