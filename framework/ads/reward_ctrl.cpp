/*
 * Pays out rewards: a screen names a reward type, and the grant matches that string to a payment
 * and then clears it. ask_for_reward stores the type on the controller before anything else; on
 * the desktop it then grants at once, elsewhere it sends the mediator a request for a video. A
 * unit's trial can take several grants, which run down a saved counter for that unit type.
 */
#include "framework/ads/reward_ctrl.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "framework/ads/mediation.h"
#include "framework/game.h"
#include "framework/saved/saved_keys.h"
#include "framework/saved/saved_state.h"
#include "framework/scenes/scene_state.h"
#include "framework/startup/startup.h"

namespace framework {
namespace {

constexpr int kLevelEndPays = 2;
constexpr int kCardRebuild = 0;

}  // namespace

void reward_ctrl::create() {
    persistent = true;
    reward_type.clear();
}

void reward_ctrl::user(int message) {
    if (message != kGrant) return;
    grant();
    // Cleared even when the type was unknown, so a second grant without a new request pays
    // nothing.
    reward_type.clear();
}

void reward_ctrl::grant() {
    Game& game = game_of(*this);
    if (reward_type.empty()) {
        dlog(game, "reward: no reward type set; nothing is paid");
        return;
    }
    if (reward_type == kMultiplier) {
        for (engine::Instance* inst : world().each<engine::Instance>())
            if (dynamic_cast<reward_multiplier_target*>(inst)) world().send(inst->id(), kLevelEndPays);
    } else if (reward_type == kCrystals15) {
        keys::crystals.add(game.fw, 15);
        save(game, Saved::user_params);
    } else if (const auto at = reward_type.find(kTrialPrefix); at != std::string::npos) {
        // "trial_mage" becomes "mage", the key of the per-type counters.
        std::string type = reward_type;
        type.erase(at, kTrialPrefix.size());
        grant_trial(type);
    } else {
        dlog(game, "reward: unknown reward type " + reward_type);
    }
}

void reward_ctrl::grant_trial(const std::string& type) {
    Game& game = game_of(*this);
    FrameworkState& fw = game.fw;
    if (!keys::unit_reward_cnt.has(fw, type)) {
        dlog(game, "reward: no trial count for unit type " + type);
        return;
    }
    // Each grant takes one off: with 2 left this saves 1 and gives no trial yet, with 1 left it
    // reaches 0 and the trial is given.
    const double left = keys::unit_reward_cnt.get(fw, type) - 1;
    keys::unit_reward_cnt.set(fw, type, left);
    if (left <= 0) {
        const double trials = keys::unit_trial_cnt.add(fw, type, 1);
        // The next trial costs one more than the number add returned, held between 1 and 3: a
        // result of 1 sets 2, a result of 5 sets 3.
        keys::unit_reward_cnt.set(fw, type, std::clamp(trials + 1, 1.0, 3.0));
        // Listed once: a type in the list twice would show twice in the army reserve.
        engine::SavedList& trial_units = keys::trial_units.edit(fw);
        if (std::find(trial_units.begin(), trial_units.end(), engine::SavedValue(type)) == trial_units.end())
            trial_units.emplace_back(type);
        for (engine::Instance* inst : world().each<engine::Instance>())
            if (auto* card = dynamic_cast<unit_card_target*>(inst); card && card->card_unit_type() == type)
                world().send(inst->id(), kCardRebuild);
    }
    // The trial (user_params) is the goods; the counters are what the videos watched paid.
    save_change(game, {Saved::user_params}, {Saved::unit_trial_cnt, Saved::unit_reward_cnt});
}

// Without a game the answer is false. On the desktop the ads are not consulted at all.
bool reward_available(const engine::World& world) {
    const Game* game = game_if_any(world);
    return game && (game->device.is_desktop() || (game->ads && game->ads->rewarded_available()));
}

// Asking the mediator for a video on the desktop too would show a stand-in video for a reward
// already paid, and count it in the analytics.
void ask_for_reward(engine::World& world, std::string_view reward_type) {
    Game* game = game_if_any(world);
    reward_ctrl* payout = world.first<reward_ctrl>();
    if (!game || !payout) {
        engine::log_error("no reward controller: the reward cannot be paid");
        return;
    }
    payout->reward_type = std::string(reward_type);
    if (game->device.is_desktop()) {
        // Called directly instead of sent as a message, so the type has been handled and cleared
        // before this function returns.
        payout->user(reward_ctrl::kGrant);
        return;
    }
    if (mediation* mediator = world.first<mediation>()) world.send(mediator->id(), mediation::kShowRewarded);
}

}  // namespace framework
