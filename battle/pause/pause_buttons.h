#pragma once

#include <cstdint>
#include <string>

#include "framework/touch/btn.h"

namespace battle {

// A choice of the pause screen: its plate and label; the click sets the pause's mode and sends
// the pause back to the battle.
class pause_choice : public framework::btn {
  public:
    void create() override;
    void user(int message) override;
    void draw() override;
    void clean_up() override;

    std::int64_t label = -1;

  protected:
    virtual const char* key() const = 0;
    virtual int mode() const = 0;
    virtual void before_leaving() {}
};

class pPlay final : public pause_choice {
  protected:
    const char* key() const override { return "continue"; }
    int mode() const override;
};

class pRetry final : public pause_choice {
  protected:
    const char* key() const override { return "start again"; }
    int mode() const override;
    // The new battle starts its own music.
    void before_leaving() override;
};

class pHome final : public pause_choice {
  protected:
    const char* key() const override { return "retreat"; }
    int mode() const override;
};

}  // namespace battle
