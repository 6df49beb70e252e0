#include "framework/scenes/load_screen.h"

#include "engine/core/time.h"
#include "framework/startup/startup.h"

namespace framework {

void load_screen::create() {
    alarm[0] = engine::frames(2);
}

void load_screen::on_alarm(int index) {
    if (index == 0) startup_goto(world(), kMenuRoom);
}

}  // namespace framework
