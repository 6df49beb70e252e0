/*
 * Saves, reloads and deliberately damages saved maps to pin down three promises: what is written
 * comes back equal, a bad file is refused but kept under another name, and a refused or
 * interrupted save leaves a complete map behind. Several tests share the map from progress_map()
 * and work inside a TempDir of their own. Much of the damaged input is made by encoding a good
 * map, changing bytes at chosen offsets and calling resign() where the checksum must match again.
 * Those cases depend on the byte layout of the format, so a layout change means moving their
 * offsets too.
 */
#include "engine/files/saved_map.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/files/text_file.h"

namespace {

namespace fs = std::filesystem;
using engine::DateTime;
using engine::LoadStatus;
using engine::SavedList;
using engine::SavedMap;
using engine::SavedValue;

// Gives a test a folder of its own and removes it with everything inside when the object goes out
// of scope.
class TempDir {
  public:
    TempDir() {
        // The process id keeps test processes running side by side apart, and the counter keeps
        // folders within one process apart.
        static int counter = 0;
        path_ = fs::temp_directory_path() /
                ("saved_map_test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The error_code overload reports a failed removal instead of throwing, which would end
        // the program from inside a destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// A file that cannot be read gives an empty string, the same as a file with nothing in it.
std::string read_bytes(const fs::path& p) {
    return engine::read_text_file(p).value_or("");
}

// Binary mode keeps newline bytes as they are. The stream is flushed and closed on return, so the
// bytes can be read back at once.
void write_bytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The damaged-file test counts on "avail_units" being the first entry in the encoded form,
// although it is not set first here. A new key that lands before it would move the kind byte that
// test overwrites.
SavedMap progress_map() {
    SavedMap m;
    m.set("money", 1250);
    m.set("ratio", 0.125);
    // Small enough to become zero if it were ever stored as a float, so it shows that numbers keep
    // double range.
    m.set("tiny", -1.0e-300);
    m.set("head", -4);
    m.set("lang", "XX");
    m.set("empty", "");
    m.set("text", "Привет, мир · ✓ · 日本語");
    m.set("last_showFlex", DateTime{992342955.0});
    m.set("avail_units", SavedList{"swordsman", "archer"});
    m.set("trial_units", SavedList{});
    m.set("nested", SavedList{SavedList{1, SavedList{"deep", DateTime{0.5}}}, SavedList{}, -4});
    return m;
}

TEST(SavedMapTest, RoundTripsEveryValueKind) {
    struct Case {
        const char* name;
        SavedMap map;
    };
    std::vector<Case> cases;
    cases.push_back({"empty map", SavedMap{}});
    cases.push_back({"progress", progress_map()});
    SavedMap empty_key;
    empty_key.set("", "value under an empty key");
    cases.push_back({"empty key", empty_key});
    SavedMap big;
    for (int i = 0; i < 300; ++i) big.set("k" + std::to_string(i), SavedList{i, i + 0.5, std::to_string(i)});
    cases.push_back({"many keys", big});

    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case saves over the file of the case before, so replacing an existing file is
        // exercised as well.
        const fs::path file = dir.path() / "user_params.json";
        ASSERT_TRUE(engine::save_saved_map(file, c.map));
        auto r = engine::load_saved_map(file);
        ASSERT_EQ(r.status, LoadStatus::ok);
        EXPECT_EQ(r.map, c.map);
    }
    // Values keep their kind: -4 is a plain number, a date-time is not a number.
    SavedMap m = progress_map();
    ASSERT_TRUE(engine::save_saved_map(dir.path() / "p.json", m));
    auto back = engine::load_saved_map(dir.path() / "p.json").map;
    EXPECT_TRUE(back.get("head")->is_number());
    EXPECT_EQ(back.number("head", 0), -4);
    EXPECT_TRUE(back.get("last_showFlex")->is_date());
    EXPECT_EQ(back.get("last_showFlex")->date().seconds, 992342955.0);
    EXPECT_TRUE(back.get("trial_units")->is_list());
    // Walks "nested" step by step: element 0 is {1, {"deep", date}}, its element 1 is {"deep",
    // date}, and element 0 of that is the string.
    EXPECT_EQ(back.list("nested")[0].list()[1].list()[0].string(), "deep");
}

TEST(SavedMapTest, AccessorsGiveFallbacksForOtherKinds) {
    SavedMap m = progress_map();
    EXPECT_EQ(m.number("lang", 7), 7);
    EXPECT_EQ(m.number("absent", 3), 3);
    EXPECT_EQ(m.string("money", "fb"), "fb");
    EXPECT_TRUE(m.list("money").empty());
    EXPECT_EQ(m.get("absent"), nullptr);
    SavedValue v = 5;
    EXPECT_EQ(v.string(), "");
    // Asking a number for a mutable list turns it into one. The old 5 is dropped, so the size
    // after the push is 1, not 2.
    v.list_mut().push_back("a");
    EXPECT_TRUE(v.is_list());
    EXPECT_EQ(v.list().size(), 1u);
    m.erase("money");
    EXPECT_FALSE(m.has("money"));
}

TEST(SavedMapTest, MissingFileIsMissingNotUnreadable) {
    TempDir dir;
    auto r = engine::load_saved_map(dir.path() / "none.json");
    EXPECT_EQ(r.status, LoadStatus::missing);
    EXPECT_EQ(r.map.size(), 0u);
}

// Flips a payload byte and then re-signs it, so only the parser's own checks stand in the way.
std::string resign(std::string bytes) {
    // Only the payload behind the header is summed, so header bytes can be changed without making
    // the checksum wrong. The input must be at least a header long, or substr throws.
    const std::uint64_t sum =
        engine::saved_map_checksum(std::string_view(bytes).substr(engine::kSavedMapHeaderSize));
    // The sum is stored lowest byte first in bytes 16 to 23.
    for (int i = 0; i < 8; ++i) bytes[16 + i] = static_cast<char>(sum >> (8 * i));
    return bytes;
}

TEST(SavedMapTest, DamagedFilesAreUnreadableAndKeptAside) {
    const std::string good = engine::encode_saved_map(progress_map()).value();
    struct Case {
        std::string name;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"zero length", ""},
        {"truncated", good.substr(0, good.size() / 2)},
        {"header only", good.substr(0, engine::kSavedMapHeaderSize)},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"trailing byte", good + "x"},
    };
    // The positions spread over header and payload: 10 lies in the payload length at bytes 8 to 15
    // and 20 in the checksum at 16 to 23. The xor with 0x10 is sure to change the byte.
    for (std::size_t pos : {std::size_t{0}, std::size_t{5}, std::size_t{10}, std::size_t{20}, std::size_t{30},
                            good.size() / 2, good.size() - 1}) {
        std::string b = good;
        b[pos] = static_cast<char>(b[pos] ^ 0x10);
        cases.push_back({"flipped byte at " + std::to_string(pos), b});
    }
    // A fixed seed gives the same bytes on every run. Lengths 23 and 24 sit on either side of the
    // end of the checksum field.
    std::mt19937 gen(7);
    for (std::size_t len : {1u, 23u, 24u, 100u, 5000u}) {
        std::string b(len, '\0');
        for (auto& c : b) c = static_cast<char>(gen());
        cases.push_back({"random " + std::to_string(len), b});
    }
    // Correct checksum, but lengths that lie: must be refused without huge allocations.
    std::string huge_count = good;
    // The payload opens with a four-byte entry count, which now reads 4294967295. Re-signing gets
    // it past the checksum, so the count itself has to be refused.
    for (int i = 0; i < 4; ++i) huge_count[engine::kSavedMapHeaderSize + i] = '\xff';
    cases.push_back({"huge entry count", resign(huge_count)});
    std::string huge_key = good;
    // Bytes 4 to 7 of the payload hold the length of the first key.
    for (int i = 4; i < 8; ++i) huge_key[engine::kSavedMapHeaderSize + i] = '\xff';
    cases.push_back({"huge key length", resign(huge_key)});
    std::string bad_kind = good;
    // First entry: count(4) key "avail_units" (4 + 11), then the kind byte.
    bad_kind[engine::kSavedMapHeaderSize + 4 + 4 + 11] = 9;
    cases.push_back({"unknown kind", resign(bad_kind)});
    std::string newer = good;
    // The checksum does not cover this header byte, so no re-signing is needed for the version to
    // be the reason of the refusal.
    newer[4] = 2;
    cases.push_back({"newer version", newer});

    TempDir dir;
    std::vector<std::string> logged;
    auto old_sink =
        engine::set_log_sink([&](engine::LogLevel, std::string_view m) { logged.emplace_back(m); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir.path() / "setting.json";
        write_bytes(file, c.bytes);
        logged.clear();
        auto r = engine::load_saved_map(file);
        EXPECT_EQ(r.status, LoadStatus::unreadable);
        EXPECT_EQ(r.map.size(), 0u);
        ASSERT_FALSE(r.kept_aside.empty());
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(read_bytes(r.kept_aside), c.bytes);
        // One damaged file gives exactly one log line, and that line must name the file the bytes
        // were moved to.
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(r.kept_aside.filename().string()), std::string::npos);
    }
    engine::set_log_sink(old_sink);

    // Every damaged file got its own name; none replaced an earlier one.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Suffixes start at 1 and grow by one per damaged file, so case i is found under i + 1.
        const fs::path aside = dir.path() / ("setting.json.unreadable-" + std::to_string(i + 1));
        EXPECT_EQ(read_bytes(aside), cases[i].bytes) << cases[i].name;
    }
}

TEST(SavedMapTest, DeepNestingIsRefusedBothWays) {
    SavedValue deep = 1;
    // Wraps the number in two more lists than the depth limit, so the encoder has to refuse it.
    for (int i = 0; i < engine::kSavedMapMaxDepth + 2; ++i) deep = SavedValue(SavedList{deep});
    SavedMap m;
    m.set("deep", deep);
    TempDir dir;
    const fs::path file = dir.path() / "deep.json";
    // A good file is put in place first, so that the refused save has something it could have
    // destroyed.
    ASSERT_TRUE(engine::save_saved_map(file, progress_map()));
    EXPECT_FALSE(engine::save_saved_map(file, m));
    EXPECT_EQ(engine::load_saved_map(file).map, progress_map());  // the old map survives

    // A crafted file nested far beyond the limit (valid checksum) is refused, not a stack overflow.
    std::string payload = std::string("\x01\x00\x00\x00", 4) + std::string("\x01\x00\x00\x00k", 5);
    // Each round opens one more list (kind 4) that holds a single element. The line after the loop
    // closes the chain with an empty list.
    for (int i = 0; i < 100000; ++i) payload += std::string("\x04\x01\x00\x00\x00", 5);
    payload += std::string("\x04\x00\x00\x00\x00", 5);
    std::string bytes = engine::encode_saved_map(SavedMap{}).value().substr(0, engine::kSavedMapHeaderSize);
    // The borrowed header still states the length of an empty map. It must state the new payload
    // size, here 4 + 5 + 500000 + 5 = 500014, or the file would be refused for its length instead
    // of its depth.
    for (int i = 0; i < 8; ++i) bytes[8 + i] = static_cast<char>(std::uint64_t{payload.size()} >> (8 * i));
    bytes = resign(bytes + payload);
    EXPECT_FALSE(engine::decode_saved_map(bytes).has_value());
}

// Every value carries n, as a number and as a letter ('b' for 1, 'c' for 2), so a file mixed from
// two generations equals neither. The 3000 keys make a save long enough for a kill to land inside
// it.
SavedMap generation(int n) {
    SavedMap m;
    m.set("generation", n);
    for (int i = 0; i < 3000; ++i)
        m.set("key" + std::to_string(i), SavedList{n, std::string(20, static_cast<char>('a' + n % 26))});
    return m;
}

// A child saves two different maps in turn, as fast as it can, and is killed at a random moment.
// Whatever instant the kill lands on, the file holds one complete map.
TEST(SavedMapTest, KilledWriterLeavesOldOrNewMap) {
    TempDir dir;
    const fs::path file = dir.path() / "user_params.json";
    const SavedMap a = generation(1), b = generation(2);
    ASSERT_TRUE(engine::save_saved_map(file, a));
    std::mt19937 gen(3);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            // The child never leaves this loop, so it cannot run the parent's remaining checks or
            // delete the shared folder through its copy of dir.
            for (long i = 0;; ++i) {
                engine::save_saved_map(file, i % 2 ? a : b);
                // Signals after two full saves, b and then a, so the kill comes while the child is
                // already overwriting files.
                if (i == 1) {
                    [[maybe_unused]] auto n = ::write(ready[1], "x", 1);
                }
            }
        }
        ::close(ready[1]);
        char c = 0;
        // The parent has closed its own write end, so if the child dies early this read returns 0
        // and the test fails instead of hanging.
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(gen)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Confirms that the child was ended by the signal and did not exit by itself.
        ASSERT_TRUE(WIFSIGNALED(status));

        auto r = engine::load_saved_map(file);
        ASSERT_EQ(r.status, LoadStatus::ok);
        EXPECT_TRUE(r.map == a || r.map == b);
    }
}

TEST(SavedMapTest, SaveCreatesMissingFoldersAndRefusesEmptyPath) {
    TempDir dir;
    const fs::path file = dir.path() / "main_game" / "saved_sel_units.json";
    ASSERT_TRUE(engine::save_saved_map(file, progress_map()));
    EXPECT_EQ(engine::load_saved_map(file).map, progress_map());
    EXPECT_FALSE(engine::save_saved_map(fs::path(), progress_map()));
    // No temporary file is left behind by a completed save.
    int files = 0;
    // Each regular file adds 1, so a total of 1 means that only the saved map is in the folder.
    for (const auto& e : fs::directory_iterator(file.parent_path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

}  // namespace
