#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Every address the game can open, as settings of the build.
struct LinkTable {
    std::string studio_host = "https://studio.example.com";
    std::string publisher_host = "https://publisher.example.com";
    std::string package_name = "com.example.skeletonlord";
    std::string publisher_id = "example-publisher";
    std::string ios_publisher_id = "0000000000";

    std::string privacy_url() const { return studio_host + "/privacy2.php"; }
    std::string terms_url() const { return publisher_host + "/terms/"; }
    std::string android_app_page() const { return "market://details?id=" + package_name; }
    std::string android_publisher_page() const { return "market://dev?id=" + publisher_id; }
    std::string ios_publisher_page() const {
        return "itms-apps://apps.apple.com/developer/id" + ios_publisher_id;
    }
};
const LinkTable& game_links();

// Only web pages over https and the two app stores may be handed to the system: a link is a command
// to another program, so nothing else (files, other schemes, blanks, quotes) ever leaves the game.
bool is_openable_link(std::string_view url);

// Opens links through `sink` (the runtime's open_url) after the check; refused links are logged and
// never reach the sink. Every link handed on is kept in `opened`.
class LinkOpener {
  public:
    using Sink = std::function<bool(std::string_view)>;
    void set_sink(Sink sink) { sink_ = std::move(sink); }
    bool open(std::string_view url);
    const std::vector<std::string>& opened() const { return opened_; }

  private:
    Sink sink_;
    std::vector<std::string> opened_;
};

}  // namespace platform
