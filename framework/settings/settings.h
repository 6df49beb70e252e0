#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/touch/btn.h"
#include "framework/touch/touchable.h"

namespace framework {

inline constexpr int kSettingsDepth = -14000;
inline constexpr int kSettingsClose = 0;
// What a language switch sends the world map's controls that show the language.
inline constexpr int kRelabelMessage = 1;

// Marks the world map's controls that show the language (the labelled buttons: game, shop,
// commander, army, parents' area; and the flag): they make their pictures again on
// kRelabelMessage after a language switch.
class MapBottomButton {
  public:
    virtual ~MapBottomButton() = default;
};

// On the world map: opens the settings window.
class btn_settings final : public btn {
  public:
    void create() override;
    void user(int message) override;
};

// The settings window: volumes, the privacy and terms links, and the seven languages. It reads every
// press itself and tests its fixed zones; only the sliders are touch targets of their own.
class settings final : public touchable, public BackKeyOwner {
  public:
    struct LangRow {
        const char* code;
        const char* name;
        std::int64_t image = -1;
    };
    std::array<std::int64_t, 2> arr_links{-1, -1};
    std::array<LangRow, 7> arr_langs{{{"en", "English"},
                                      {"de", "Deutsch"},
                                      {"es", "Español"},
                                      {"fr", "Français"},
                                      {"pt", "Português"},
                                      {"tr", "Türkçe"},
                                      {"ru", "Русский"}}};
    engine::InstanceId backdrop = engine::none;
    std::array<engine::InstanceId, 2> sliders{engine::none, engine::none};

    void create() override;
    void user(int message) override;
    void global_press() override;
    void draw() override;
    void clean_up() override;
    void back_key() override { user(kSettingsClose); }

    // The zones, from the plate's box.
    Box close_zone() const;
    Box link_zone(int row) const;
    Box lang_zone(int row) const;

  private:
    void make_links();
    void free_links();
    void switch_language(const std::string& code);
    Box plate() const;
    std::int64_t close_image_ = -1;
    std::int64_t chose_box_ = -1;
};

}  // namespace framework
