#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/touch/btn.h"
#include "framework/touch/touchable.h"

namespace engine {
class World;
}

namespace framework {

inline constexpr int kLangBuild = 0;

// The language scene's controller: lists the voice packs, builds one button per language, and
// follows a download with a progress bar until it completes or fails.
class lang_control final : public engine::Instance {
  public:
    std::vector<std::string> lang_list;
    std::string pending_loc;
    int load = 0;
    double dl = 0;
    double dl_size = 100;

    void create() override;
    void user(int message) override;
    void on_alarm(int index) override;
    void async(const engine::AsyncEvent& event) override;
    void draw() override;

    // The pack of a code is on the device (English always is).
    bool pack_ready(const std::string& code) const;
    // The codes in button order: the current language, then the ready ones, then the missing ones.
    std::vector<std::string> ordered_codes() const;
    void start_download(const std::string& code);

  private:
    void finish_download();
};

class btn_lang final : public btn {
  public:
    std::string locale;
    int online = 1;
    int download = 1;
    int sel = 0;

    void user(int message) override;
    void draw() override;
};

// The scene's way back to the world map; the back key does the same at once.
class btn_loc_back final : public btn, public BackKeyOwner {
  public:
    void create() override;
    void user(int message) override;
    void back_key() override { user(kClickMessage); }
};

void register_lang_scene(engine::World& world);

}  // namespace framework
