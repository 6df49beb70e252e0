#pragma once

#include <cstdint>

#include "framework/settings/settings.h"
#include "framework/touch/btn.h"
#include "framework/touch/touchable.h"

namespace framework {

// The message a gate sends back to the flag and parents'-area buttons.
inline constexpr int kGatePassed = 14;

// World-map flag of the current language: through the gate to the language scene.
class lang_menu final : public btn, public MapBottomButton {
  public:
    void create() override;
    void press() override;
    void user(int message) override;

  private:
    void show_language();
};

// Through the gate to the parents' area. Its label is made again after a language switch, like
// the world map's bottom buttons.
class btnParental final : public btn, public MapBottomButton {
  public:
    void create() override;
    void press() override;
    void user(int message) override;
    void draw() override;
    void clean_up() override;
    std::int64_t label = -1;
};

// The parents' area's way back to the world map; the back key clicks it at once.
class btnBackParental final : public btn, public BackKeyOwner {
  public:
    void create() override;
    void user(int message) override;
    void back_key() override { user(kClickMessage); }
};

// Offline: the no-internet dialog; online: the rate action.
class rate_it final : public btn {
  public:
    void create() override;
    void user(int message) override;
    void draw() override;
};

// Offline: the no-internet dialog; online: the publisher's page in the system's app store.
class btnOther final : public btn {
  public:
    void create() override;
    void user(int message) override;
    void draw() override;
    void clean_up() override;
    std::int64_t label = -1;
};

}  // namespace framework
