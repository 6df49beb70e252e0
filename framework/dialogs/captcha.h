#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "framework/touch/btn.h"
#include "framework/touch/touchable.h"

namespace framework {

// Gate messages.
inline constexpr int kGateClose = 1;
inline constexpr int kGateSuccess = 2;
inline constexpr int kGateCheck = 3;

// Above the world map's own buttons (-13000) and the dialogs (-14000): the gate is modal over both.
inline constexpr int kGateDepth = -14500;
inline constexpr int kGateAnswers = 4;

// The parental gate: a sum to answer before a guarded action. The numbers come from the world's
// seeded generator and nothing outside the game can set them.
class captcha final : public touchable, public BackKeyOwner {
  public:
    engine::InstanceId obj = engine::none;
    int ev = 0;
    int a = 0;
    int b = 0;
    int answer = 0;
    std::string task;
    int otvet = -1;
    std::vector<int> answers;  // in the order of their buttons
    engine::InstanceId backdrop = engine::none;
    engine::InstanceId close_button = engine::none;

    void create() override;
    void user(int message) override;
    void draw() override;
    void clean_up() override;
    void back_key() override { user(kGateClose); }

  private:
    std::int64_t task_image_ = -1;
    std::int64_t podklad_ = -1;
};

class gate_answer_button final : public btn {
  public:
    std::string ind;
    int num = 0;
    engine::InstanceId gate = engine::none;

    void user(int message) override;
    void draw() override;
    void clean_up() override;
    std::int64_t label = -1;
};

// Opens the gate for `requester`, who gets user message `message` on a right answer.
captcha* open_parental_gate(engine::World& world, engine::InstanceId requester, int message);

}  // namespace framework
