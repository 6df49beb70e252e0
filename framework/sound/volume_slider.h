#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "framework/touch/touchable.h"

namespace framework {

inline constexpr int kSliderInitMessage = 1;
inline constexpr int kSliderRelabelMessage = 2;

// A volume slider: the creator sets `type` (0 music, 1 effects) and sends its init message; the
// relabel message makes the label again in the current language. Dragging changes the volume at once;
// the release saves it, and so does the slider's removal during a drag.
class volume_slider : public touchable {
  public:
    int type = -1;
    std::array<int, 2> arr_sound_types{-1, -1};
    double value = 0;
    int pressed = 0;
    std::int64_t label = -1;

    void create() override;
    void user(int message) override;
    void press() override;
    void global_release() override;
    void step() override;
    void draw() override;
    void clean_up() override;
    std::optional<Box> touch_box() const override;

    double track_left() const;

  protected:
    struct Look {
        const char* base_path;
        const char* base_name;
        const char* knob_path;
        const char* knob_name;
        double track;
        // The far corner of the touch zone, in pixels of the base image from its top-left.
        double zone_right;
        double zone_bottom;
        // How far left of the slider's centre its label may reach (0: no limit); a label that would
        // cross it moves right, clear of the plate's edge, and never into the track.
        double label_reach = 0;
    };
    virtual const Look& look() const = 0;

  private:
    void make_label();
    double label_x() const;
    double base_top() const;
    std::int64_t knob_ = -1;
};

// In the settings window.
class sett_Volume_slider final : public volume_slider {
  protected:
    const Look& look() const override;
};

// In the pause screen.
class pVolume_slider final : public volume_slider {
  protected:
    const Look& look() const override;
};

}  // namespace framework
