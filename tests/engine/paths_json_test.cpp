/*
 * Tests file lookup and JSON reading against real temporary folders. Lookup tries the save area
 * before the shipped data, and names that could leave those roots are refused before any file is
 * touched. The JSON getters return the caller's fallback on a wrong or absent value and report
 * through the log sink, which the tests replace for a while and must put back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/files/json_file.h"
#include "engine/files/paths.h"
#include "engine/files/text_file.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Gives each test its own save and data roots and removes both at the end, also when an assertion
// leaves the test early.
struct Folders {
    Folders() {
        static int counter = 0;
        // The process id separates parallel test programs and the counter separates instances
        // within one.
        root = fs::temp_directory_path() /
               ("paths_test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        paths.set_save_dir(root / "save");
        paths.set_data_dir(root / "data");
        // Only the data side is created by hand. The save root is left to set_save_dir, which the
        // first test checks.
        fs::create_directories(root / "data" / "main_game");
    }
    ~Folders() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
    engine::Paths paths;
};

TEST(PathsTest, SaveAreaShadowsShippedFile) {
    Folders f;
    EXPECT_TRUE(fs::is_directory(f.root / "save"));  // created on demand
    ASSERT_TRUE(engine::write_text_file(f.paths.data_path("main_game/level_settings.json"), "shipped"));
    ASSERT_TRUE(engine::write_text_file(f.paths.data_path("units.json"), "shipped units"));

    EXPECT_EQ(f.paths.find("main_game/level_settings.json"),
              f.root / "data" / "main_game" / "level_settings.json");
    // The main_game folder does not exist in the save area yet, so this write also depends on the
    // missing parent being created.
    ASSERT_TRUE(engine::write_text_file(f.paths.save_path("main_game/level_settings.json"), "edited"));
    auto found = f.paths.find("main_game/level_settings.json");
    ASSERT_TRUE(found);
    EXPECT_EQ(engine::read_text_file(*found), "edited");
    // A file without an edited copy still comes from the shipped data, so shadowing works per file
    // and not per folder.
    EXPECT_EQ(engine::read_text_file(*f.paths.find("units.json")), "shipped units");

    EXPECT_FALSE(f.paths.exists("first_start.txt"));
    ASSERT_TRUE(engine::write_text_file(f.paths.save_path("first_start.txt"), "kek"));
    EXPECT_TRUE(f.paths.exists("first_start.txt"));
    // A folder of the name is not a file.
    fs::create_directories(f.root / "save" / "dir.json");
    EXPECT_FALSE(f.paths.exists("dir.json"));
}

TEST(PathsTest, UnsafeNamesAreRefused) {
    // Dots are refused only when they form a whole path component: "c..d" is a plain name, while
    // "a/.." is not.
    for (const char* ok : {"setting.json", "main_game/saved_sel_units.json", "a.b/c..d"})
        EXPECT_TRUE(engine::is_safe_relative(ok)) << ok;
    // The last entry needs its explicit length. Built from the literal alone it would end at the
    // zero byte and become "a", a valid name.
    const std::vector<std::string> bad = {
        "",     "/etc/passwd", "../x", "a/../../x",           "a/..", "..", "./x",
        "a//b", "a/",          "a\\b", std::string("a\0b", 3)};
    Folders f;
    // Replaces the sink so that refusals do not fill the test output. The sink is global, so the
    // old one is restored at the end.
    auto old = engine::set_log_sink([](engine::LogLevel, std::string_view) {});
    for (const auto& name : bad) {
        EXPECT_FALSE(engine::is_safe_relative(name)) << name;
        EXPECT_TRUE(f.paths.save_path(name).empty()) << name;
        EXPECT_FALSE(f.paths.find(name)) << name;
        // A refused name gives an empty path, and writing to that must fail instead of creating
        // something in the working directory.
        EXPECT_FALSE(engine::write_text_file(f.paths.save_path(name), "x")) << name;
    }
    engine::set_log_sink(old);
}

TEST(PathsTest, CommandLineAndEnvironmentChooseTheSaveArea) {
    Folders f;
    engine::CommandLine cl;
    cl.save_dir = (f.root / "flag").string();
    cl.data_dir = (f.root / "data").string();
    ::setenv("GAME_SAVE_DIR", (f.root / "env").c_str(), 1);
    // Both the flag and the environment variable are set here, and the flag wins. Once it is
    // cleared, the variable decides.
    auto p = engine::Paths::from_command_line(cl, "game");
    EXPECT_EQ(p.save_dir(), f.root / "flag");
    EXPECT_EQ(p.data_dir(), f.root / "data");
    cl.save_dir.clear();
    EXPECT_EQ(engine::Paths::from_command_line(cl, "game").save_dir(), f.root / "env");
    EXPECT_TRUE(fs::is_directory(f.root / "env"));
    ::unsetenv("GAME_SAVE_DIR");
}

TEST(JsonFileTest, GettersFallBackWithoutThrowing) {
    auto doc =
        engine::json::parse_text(R"({"hp": 120.5, "count": 3, "whole": 4.0, "half": 2.5, "name": "archer",
                                            "flag": true, "flag01": 0, "list": [1, 2], "obj": {"a": 1},
                                            "big": 18446744073709551615, "nul": null})");
    ASSERT_TRUE(doc);
    const json& d = *doc;
    std::vector<std::string> logged;
    // The view is copied into a string because it need not outlive the call. The sink refers to a
    // local vector, so it must be replaced before this test returns.
    auto old = engine::set_log_sink([&](engine::LogLevel, std::string_view m) { logged.emplace_back(m); });
    using namespace engine::json;
    EXPECT_EQ(number(d, "hp", 0, "units.json"), 120.5);
    // Fallbacks are chosen to differ from the stored value, so the result shows which of the two
    // was used.
    EXPECT_EQ(number(d, "name", -1, "units.json"), -1);
    EXPECT_EQ(number(d, "absent", 7, "units.json"), 7);
    EXPECT_EQ(integer(d, "count", 0, "t"), 3);
    // A float without a fraction passes as an integer: 4.0 gives 4, while 2.5 gives the fallback.
    EXPECT_EQ(integer(d, "whole", 0, "t"), 4);
    EXPECT_EQ(integer(d, "half", -1, "t"), -1);
    // 18446744073709551615 is 2^64 - 1, too large for a signed integer, and must not wrap round to
    // a wrong number.
    EXPECT_EQ(integer(d, "big", -1, "t"), -1);
    EXPECT_EQ(string(d, "name", "", "t"), "archer");
    EXPECT_EQ(string(d, "hp", "fb", "t"), "fb");
    EXPECT_EQ(string(d, "nul", "fb", "t"), "fb");
    EXPECT_TRUE(boolean(d, "flag", false, "t"));
    // The number 0 is read as false. The fallback is true, so a getter that refused numbers would
    // fail here.
    EXPECT_FALSE(boolean(d, "flag01", true, "t"));
    EXPECT_TRUE(boolean(d, "name", true, "t"));
    // Containers have no fallback value: a wrong type gives a null pointer, which callers must
    // check before use.
    ASSERT_NE(array(d, "list", "t"), nullptr);
    EXPECT_EQ(array(d, "list", "t")->size(), 2u);
    EXPECT_EQ(array(d, "obj", "t"), nullptr);
    EXPECT_NE(object(d, "obj", "t"), nullptr);
    EXPECT_EQ(object(d, "list", "t"), nullptr);
    // Asking a field of something that is not an object.
    EXPECT_EQ(number(d["list"], "x", 9, "t"), 9);
    EXPECT_EQ(string(json(), "x", "fb", "t"), "fb");
    engine::set_log_sink(old);

    ASSERT_FALSE(logged.empty());
    bool named = false;
    // The message must start with the file and the field, so that a bad value can be found from
    // the log alone.
    for (const auto& m : logged) named |= m.rfind("units.json: name", 0) == 0;
    EXPECT_TRUE(named);
}

TEST(JsonFileTest, ParseErrorsAndFileRoundTrip) {
    std::string why;
    EXPECT_FALSE(engine::json::parse_text("{\"a\": [1, 2", &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(engine::json::parse_text(""));

    Folders f;
    const fs::path file = f.paths.save_path("main_game/level_settings.json");
    // The file has not been written yet, so this covers the missing file and not a parse error.
    EXPECT_FALSE(engine::json::parse_file(file, &why));
    // The bytes ff fe are not valid UTF-8, which the JSON library's default dump rejects by
    // throwing. Writing must succeed all the same, and only "levels" is compared afterwards.
    json value = {{"levels", {{{"boss", "king"}, {"time", 90}}}}, {"bad", std::string("\xff\xfe")}};
    ASSERT_TRUE(engine::json::write_file(file, value));
    auto back = engine::json::parse_file(file);
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)["levels"], value["levels"]);

    ASSERT_TRUE(engine::write_text_file(file, "not json"));
    EXPECT_FALSE(engine::json::parse_file(file, &why));
    EXPECT_NE(why.find("level_settings.json"), std::string::npos);
}

}  // namespace
