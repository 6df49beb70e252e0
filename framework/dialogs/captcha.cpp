/*
 * Builds a modal window with a sum and a row of numbered buttons, and messages the requester only
 * when the right number is pressed. create() takes the terms, the wrong answers and the button
 * order from the world's random generator, then gives each answer button the gate's id. A pressed
 * button writes its number into otvet and sends kGateCheck, which leads through kGateSuccess or
 * straight to kGateClose. Closing removes the window together with its backdrop and buttons.
 */
#include "framework/dialogs/captcha.h"

#include <algorithm>

#include "engine/gfx/draw_self.h"
#include "engine/gfx/renderer.h"
#include "framework/game.h"
#include "framework/scenes/scene_state.h"
#include "framework/text/localisation.h"
#include "framework/touch/modal_backdrop.h"

namespace framework {

namespace {

constexpr int kMaxTerm = 10;
constexpr double kAnswerX0 = 303;
constexpr double kAnswerDx = 150;
constexpr double kAnswerDy = 120;
constexpr double kCloseFromRight = 22;
constexpr double kCloseFromTop = 60;
constexpr double kTaskDx = 15;
constexpr double kTaskDy = -78.3;
constexpr int kTaskTextSize = 64;
constexpr int kAnswerTextSize = 40;

std::int64_t load(engine::World& world, const char* path, const char* name) {
    FrameworkState* fw = scene_state(world);
    return fw ? fw->sprites.loadSprite(path, name).image : -1;
}

template <class T>
void destroy_all(engine::World& world) {
    for (T* t : world.each<T>()) world.destroy(t);
}

}  // namespace

void captcha::create() {
    engine::World& w = world();
    depth = kGateDepth;
    x = w.scene().width / 2.0;
    y = w.scene().height / 2.0;
    sprite_index = load(w, "UI/spr_dlg_base.png", "spr_frame_captcha");
    podklad_ = load(w, "UI/spr_captcha_greybase.png", "spr_podklad");
    backdrop = modal_backdrop::open(w, *this, kGateClose)->id();
    const Box box = touch_box().value_or(Box{x, y, x, y});
    auto* close = w.create<btn_close>(box.right - kCloseFromRight, box.top + kCloseFromTop, depth - 1);
    close->sprite_index = load(w, "UI/btn_close.png", "btn_close");
    close->obj = id();
    close->ev = kGateClose;
    close_button = close->id();

    engine::Random& rnd = w.random();
    a = static_cast<int>(rnd.irandom(kMaxTerm));
    // The bound for b is what a leaves of kMaxTerm, which keeps the sum in the same range as the
    // wrong answers: a = 7 gives b a bound of 3, so the answer is at most 10.
    b = static_cast<int>(rnd.irandom(kMaxTerm - a));
    answer = a + b;
    task = std::to_string(a) + " + " + std::to_string(b) + " = ?";

    // The right answer goes in first, so the redraw loop also keeps wrong answers from equalling
    // it and exactly one button is right. The loop can end only while kMaxTerm offers at least
    // kGateAnswers different values.
    answers = {answer};
    for (int i = 1; i < kGateAnswers; ++i) {
        int v = 0;
        do {
            v = static_cast<int>(rnd.irandom(kMaxTerm));
        } while (std::find(answers.begin(), answers.end(), v) != answers.end());
        answers.push_back(v);
    }
    rnd.shuffle(answers);
    rnd.shuffle(answers);
    for (int i = 0; i < kGateAnswers; ++i) {
        // The columns stand at fixed scene positions, x = 303, 453, 603 and 753, while the row
        // follows the gate's y.
        auto* bt = w.create<gate_answer_button>(kAnswerX0 + kAnswerDx * i, y + kAnswerDy, depth - 1);
        bt->num = answers[static_cast<std::size_t>(i)];
        bt->ind = std::to_string(bt->num);
        bt->gate = id();
        bt->sprite_index = load(w, "UI/parental/btn_answer.png", "gate_answer");
        bt->label = render_text_fit(w, kAnswerTextSize, bt->ind, 0, 100, 60);
        if (engine::Renderer* r = renderer_of(w); r && bt->label >= 0) r->center_origin(bt->label);
    }
    otvet = -1;

    const double box_w = box.right - box.left;
    const double box_h = box.bottom - box.top;
    task_image_ = render_text_fit(w, kTaskTextSize, task, 0, static_cast<int>(box_w - 20),
                                  static_cast<int>(box_h - 20));
    if (engine::Renderer* r = renderer_of(w); r && task_image_ >= 0) r->center_origin(task_image_);
}

void captcha::user(int message) {
    engine::World& w = world();
    if (message == kGateCheck) {
        user(otvet == answer ? kGateSuccess : kGateClose);
    } else if (message == kGateSuccess) {
        // The requester is told while the gate still exists, since obj and ev are the gate's own
        // members.
        w.send(obj, ev);
        user(kGateClose);
    } else if (message == kGateClose) {
        // These two go by id, because other windows own backdrops and close buttons of the same
        // types.
        for (captcha* g : w.each<captcha>()) {
            w.destroy(g->backdrop);
            w.destroy(g->close_button);
        }
        destroy_all<captcha>(w);
        destroy_all<gate_answer_button>(w);
    }
}

void captcha::draw() {
    engine::Renderer* r = renderer_of(world());
    if (!r) return;
    if (r->image_exists(sprite_index)) engine::draw_self(*r, *this);
    const double tx = x + kTaskDx;
    const double ty = y + kTaskDy;
    if (r->image_exists(podklad_)) r->draw_image(podklad_, 0, tx, ty);
    if (r->image_exists(task_image_)) r->draw_image(task_image_, 0, tx, ty, 1, 1, 0, engine::kBlack);
}

void captcha::clean_up() {
    free_text_image(world(), task_image_);
    task_image_ = -1;
}

void gate_answer_button::user(int message) {
    if (message != kClickMessage) return;
    // The gate is looked up by id on each click, so a click that arrives after it has gone does
    // nothing.
    auto* g = world().get<captcha>(gate);
    if (!g) return;
    g->otvet = num;
    g->user(kGateCheck);
}

void gate_answer_button::draw() {
    btn::draw();
    engine::Renderer* r = renderer_of(world());
    if (r && r->image_exists(label))
        r->draw_image(label, 0, x, y, image_xscale, image_yscale, 0, engine::kWhite);
}

void gate_answer_button::clean_up() {
    free_text_image(world(), label);
    label = -1;
}

// obj and ev are filled in after create() has run, which works because only kGateSuccess reads
// them.
captcha* open_parental_gate(engine::World& world, engine::InstanceId requester, int message) {
    auto* g = world.create<captcha>(world.scene().width / 2.0, world.scene().height / 2.0, kGateDepth);
    g->obj = requester;
    g->ev = message;
    return g;
}

}  // namespace framework
