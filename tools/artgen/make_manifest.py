#!/usr/bin/env python3
"""Writes data/art/manifest.json and framework/assets/asset_names.h.

The tables below are the one source of every asset the game loads. Add new
assets here, run the script, and commit both outputs with the code that uses
them. The build reads only the committed manifest.

With --out DIR both files go under DIR instead (DIR/data/art/manifest.json,
DIR/framework/assets/asset_names.h), so a check can compare them with the
committed ones.
"""
import json
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = sys.argv[sys.argv.index("--out") + 1] if "--out" in sys.argv[:-1] else ROOT

LANGS = ["en", "de", "es", "fr", "pt", "tr", "ru"]
ALLY_TYPES = ["swordsman", "archer", "spearman", "scarecrow", "sucubus", "mud",
              "mage", "bolshevik", "rider", "catapult"]
ENEMY_TYPES = ["swordsman", "archer", "spearman", "mage", "horseman"]
BOSSES = {"sergant": 20, "leiutenant": 25, "nobleman": 20}
WALL_LEVELS = [0, 1]
TOWER_LEVELS = [0, 1, 2, 3]
TWO_ATTACKS = {("ally", "sucubus"), ("enemy", "swordsman"), ("enemy", "spearman")}
ENEMY_LEVELS = 11  # pictures for every level the enemy table may list
# A squad's blows play one of these takes each (battle/sound/battle_sounds.h), pitched apart.
HIT_TAKE_PITCH = [1.0, 0.89, 1.12]
SOUND_DIR = "sounds/"
SOUND_EXT = ".wav"

# Item pictures, one frame per item id. The item pool must use the same slot
# and set for each id; rarity only picks the frame colour.
ITEMS = (
    [("head", "ent", 1), ("body", "ent", 1), ("left_hand", "ent", 1), ("right_hand", "ent", 1), ("legs", "ent", 1)]
    + [("head", "imp", 2), ("body", "imp", 2), ("left_hand", "imp", 2), ("right_hand", "imp", 2), ("legs", "imp", 2)]
    + [("head", "spires", 3), ("body", "spires", 3), ("left_hand", "spires", 3), ("right_hand", "spires", 3),
       ("legs", "spires", 3)]
    + [("head", "noble_sir", 2), ("body", "tea_enjoyer", 1)]
    + [("left_hand", s, r) for s, r in [("tovask", 3), ("magicbook", 2), ("goldenglove", 1), ("lighthorn", 2),
                                        ("darkhorn", 2)]]
    + [("right_hand", s, r) for s, r in [("bronze", 0), ("iron", 0), ("steel", 0), ("glass", 1)]]
    + [("right_hand", s, r) for s, r in [("volcano", 3), ("druid", 2), ("warlock", 2), ("darkmadman", 3)]]
    + [("right_hand", s, r) for s, r in [("snake", 2), ("eternal", 3), ("lightpaladin", 2), ("darkpaladin", 2),
                                        ("punctusdagger", 1)]]
)
assert len(ITEMS) == 35

# Commander rig: rig slots per equipment slot and set (the bare group third).
SET_GROUPS = {
    "head": ["ent", "imp", "bare", "noble_sir", "spires"],
    "right_hand": ["ent", "imp", "bare", "glass", "eternal", "snake", "lightpaladin", "darkpaladin", "bronze",
                   "steel", "iron", "spires", "darkmadman", "druid", "warlock", "volcano", "punctusdagger"],
    "left_hand": ["ent", "imp", "bare", "tovask", "spires", "magicbook", "goldenglove", "lighthorn", "darkhorn"],
    "body": ["ent", "imp", "bare", "tea_enjoyer", "spires"],
    "legs": ["ent", "imp", "bare", "spires"],
}
STAFF_SETS = {"darkmadman", "druid", "warlock", "volcano"}
PREFIX = {"head": "head", "right_hand": "rhand", "left_hand": "lhand", "body": "body", "legs": "legs"}


def group_slots(slot, s):
    p = f"{PREFIX[slot]}_{s}_"
    if slot == "head":
        parts = ["skull", "jaw", "eyes", "glow"] + ([] if s == "bare" else ["wear"])
    elif slot == "right_hand":
        parts = ["hand"] + ([] if s == "bare" else ["weapon"]) + (["glow", "particles"] if s in STAFF_SETS else [])
    elif slot == "left_hand":
        parts = ["hand", "fingers"] + ([] if s == "bare" else ["held"])
    elif slot == "body":
        parts = ["spine", "ribs", "hip"] + ([] if s == "bare" else ["cloth"])
    else:
        parts = ["leg_front", "leg_back", "foot_front", "foot_back"]
    return [p + x for x in parts]


entries = []
names = {}  # constant name -> path, for paths the code cannot derive


def img(path, kind, w, h, **kw):
    e = {"path": path, "type": "image", "kind": kind, "w": w, "h": h}
    e.update(kw)
    entries.append(e)
    return e


def named(const, path, frames=1):
    names[const] = (path, frames)


def skel(path, rig, anims, bones=(), slots=(), **kw):
    e = {"path": path, "type": "skeleton", "rig": rig,
         "animations": {k: (v if isinstance(v, dict) else {"frames": v}) for k, v in anims.items()},
         "bones": list(bones), "slots": list(slots)}
    e.update(kw)
    entries.append(e)
    return e


def snd(name, synth, seconds, **kw):
    e = {"path": SOUND_DIR + name + SOUND_EXT, "type": "sound", "name": name, "synth": synth, "seconds": seconds}
    e.update(kw)
    entries.append(e)
    return e


# ---------------------------------------------------------------- start, loading, shared UI
img("start/logo_anim.png", "logo", 320, 200, frames=16, label="SKELETON LORD")
named("kStartLogo", "start/logo_anim.png", 16)
img("load_scr/bg.png", "background", 1730, 1026, scene="loading")
img("load_scr/logo.png", "logo", 640, 400, label="SKELETON LORD")
img("background/bg_parental.png", "background", 1730, 1026, scene="plain", fill="plate_dark")
img("background/spr_parentalBack.png", "background", 1730, 1026, scene="plain", fill="night")
img("UI/btn_close.png", "button", 60, 60, symbol="close", fill="red", shape="circle")
named("kBtnClose", "UI/btn_close.png")
img("UI/modal_backdrop.png", "fill", 16, 16, fill="000000A0")
named("kModalBackdrop", "UI/modal_backdrop.png")
img("UI/btn_back.png", "button", 64, 64, symbol="back", fill="blue", shape="circle")
named("kBtnBack", "UI/btn_back.png")
img("UI/spr_new.png", "badge", 56, 30, label="NEW", fill="red")
named("kSprNew", "UI/spr_new.png")
img("UI/spr_load.png", "spinner", 48, 48, frames=11)
named("kSprLoad", "UI/spr_load.png", 11)
img("UI/base_bg.png", "background", 1730, 1026, scene="plain", fill="plate_dark")

# ---------------------------------------------------------------- dialogs and parental gate
img("UI/dlg/spr_base_dlg7_7.png", "plate", 560, 380)
img("UI/dlg/spr_dlg5_6.png", "icon", 160, 160, symbol="wifi_off", fill="blue")
img("UI/dlg/btn_l_size.png", "button", 200, 64, fill="green")
img("UI/dlg/btn_rate.png", "button", 200, 64, fill="gold")
img("UI/dlg/dlg_rate_sk.png", "unit", 180, 220, unit="commander", side="ally")
img("UI/dlg/btn_rate_it.png", "button", 200, 64, fill="gold")
named("kBtnRateIt", "UI/dlg/btn_rate_it.png")
img("UI/dlg/btn_other.png", "button", 200, 64, fill="blue", symbol="star", symbol_side="right")
named("kBtnOther", "UI/dlg/btn_other.png")
img("UI/spr_dlg_base.png", "plate", 640, 400)
img("UI/spr_captcha_greybase.png", "plate", 420, 90, fill="grey", border=0)
img("UI/parental/btn_answer.png", "button", 120, 80, fill="blue")
named("kGateAnswer", "UI/parental/btn_answer.png")
img("UI/parental/btn_parental.png", "button", 220, 70, fill="green")
named("kBtnParental", "UI/parental/btn_parental.png")
img("UI/parental/btn_back_parental.png", "button", 64, 64, symbol="back", fill="blue", shape="circle")
named("kBtnBackParental", "UI/parental/btn_back_parental.png")

# ---------------------------------------------------------------- settings, language
img("settings/plate.png", "plate", 720, 500, label="")
img("settings/btn_close.png", "button", 50, 50, symbol="close", fill="red", shape="circle")
img("settings/chose_box.png", "frame", 200, 48, fill="gold")
img("settings/slider_base.png", "bar", 280, 10, style="track")
img("settings/slider.png", "knob", 36, 36)
img("main_menu/btn_settings.png", "button", 64, 64, symbol="gear", fill="blue", shape="circle")
named("kBtnSettings", "main_menu/btn_settings.png")
img("lang/spr_no_wifi.png", "icon", 80, 80, symbol="wifi_off", fill="red")
img("lang/spr_check.png", "icon", 48, 48, symbol="check", fill="green")
img("lang/spr_download.png", "icon", 48, 48, symbol="download", fill="blue")
img("lang/progress_full.png", "bar", 400, 24, style="fill", fill="green")
img("lang/progress_empty.png", "bar", 400, 24, style="frame")
for code in LANGS:
    img(f"lang/spr_lang_{code}.png", "flag", 120, 80, lang=code)
img("lang/btn_back.png", "button", 64, 64, symbol="back", fill="blue", shape="circle")
named("kBtnLocBack", "lang/btn_back.png")
img("UI/promo/promo_image.png", "icon", 96, 96, shape="square", symbol="tower", fill="blue")

# ---------------------------------------------------------------- battle UI
img("main_game/UI/healthbar.png", "bar", 84, 10, style="frame")
img("main_game/UI/health_full.png", "bar", 80, 6, style="fill", fill="FFFFFF")
CARD_COLOURS = {"swordsman": "blue", "archer": "green", "spearman": "gold", "scarecrow": "fire", "sucubus": "purple",
                "mud": "leather", "mage": "crystal", "bolshevik": "red", "rider": "glow_dark", "catapult": "wood"}
for t in ALLY_TYPES:
    img(f"main_game/UI/card_{t}.png", "card", 100, 120, unit=t, side="ally", fill=CARD_COLOURS[t])
img("main_game/UI/unit_amount.png", "badge", 34, 34, shape="circle", fill="red")
img("main_game/UI/pause/btn_pause.png", "button", 64, 64, symbol="pause", fill="blue", shape="circle")
img("main_game/UI/pause/plate.png", "plate", 440, 420)
img("main_game/UI/pause/button.png", "button", 136, 56, fill="green")
img("main_game/UI/pause/slider_base.png", "bar", 254, 9, style="track")
img("main_game/UI/pause/slider.png", "knob", 32, 32)
for i, sym in enumerate(["heal", "laugh", "skull"]):
    img(f"main_game/skeleton/skills/skeleton_skill_{i}.png", "icon", 100, 100, symbol=sym,
        fill=["green", "gold", "purple"][i], shape="square")
img("main_game/skeleton/attack_btn_1.png", "icon", 120, 120, symbol="sword", fill="red")
img("main_game/skeleton/attack_btn_2.png", "icon", 120, 120, symbol="staff", fill="purple")
img("main_game/skeleton/attack_btn_3.png", "icon", 120, 120, symbol="mace", fill="red")
img("main_game/UI/joystick_base.png", "knob", 140, 140, style="ring")
named("kJoystickBase", "main_game/UI/joystick_base.png")
img("main_game/UI/joystick_knob.png", "knob", 70, 70)
named("kJoystickKnob", "main_game/UI/joystick_knob.png")
img("main_game/projectiles/spr_archer_arrow.png", "arrow", 64, 12, frames=2)
named("kArcherArrow", "main_game/projectiles/spr_archer_arrow.png", 2)
img("main_game/projectiles/spr_scarecrow_spittle.png", "spittle", 32, 32, frames=2)
named("kScarecrowSpittle", "main_game/projectiles/spr_scarecrow_spittle.png", 2)

# ---------------------------------------------------------------- level backgrounds
for name in ["cemetery", "forest", "cemetery_forest"]:
    img(f"main_game/backgrounds/spr_bg_{name}.png", "background", 1730, 1026, scene=name)
    img(f"main_game/backgrounds/spr_bg_{name}_front.png", "background_front", 1730, 180, scene=name)

# ---------------------------------------------------------------- level end
img("main_game/UI/win/coin.png", "icon", 48, 48, symbol="coin", fill="gold", shape="none")
img("main_game/UI/win/crystal.png", "icon", 48, 48, symbol="crystal", fill="crystal", shape="none")
img("main_game/UI/win/divider.png", "divider", 420, 12)
img("main_game/UI/win/new_unit/archer.png", "unit", 220, 260, unit="archer", side="ally")
img("main_game/UI/win/new_unit/spearman.png", "unit", 220, 260, unit="spearman", side="ally")
for t in ALLY_TYPES:
    img(f"main_game/UI/win/{t}.png", "unit", 110, 110, unit=t, side="ally", backdrop="circle")
img("main_game/UI/win/forward.png", "button", 120, 90, symbol="forward", fill="green")
img("main_game/UI/defeat/btn_restart.png", "button", 260, 80, fill="green", symbol="retry", symbol_side="right")
img("main_game/UI/win/army_3.png", "button", 110, 90, symbol="army", fill="blue")
img("main_game/UI/win/home.png", "button", 110, 90, symbol="home", fill="blue")
img("main_game/UI/defeat/btn_leave.png", "button", 260, 80, fill="red", symbol="home", symbol_side="right")
img("main_game/UI/win/skeleton_icon.png", "unit", 110, 110, unit="commander", side="ally", backdrop="circle")
img("main_game/UI/win/stripe_xp.png", "bar", 97, 8, style="frame")
img("main_game/UI/win/stripe_xp_full.png", "bar", 93, 4, style="fill", fill="FFFFFF")
img("main_game/UI/win/lvl_plate.png", "plate", 64, 20, fill="bone", border=0)
img("main_game/UI/win/new_unit/glow.png", "glow", 420, 420, fill="gold")
img("main_game/UI/win/new_unit/text_dark.png", "plate", 360, 70, fill="plate_dark", border=0)
img("main_game/UI/win/new_unit/btn.png", "button", 180, 64, fill="green")
img("stats_screen/skeleton_logo.png", "logo", 420, 200, label="SKELETON LORD")

# ---------------------------------------------------------------- army selection, cart, roster
img("crystal_shop/divider.png", "divider", 12, 376, vertical=True)
CART_CELLS = {"swordsman": (2, 2), "archer": (2, 3), "spearman": (2, 3), "scarecrow": (1, 3), "sucubus": (2, 3),
              "mud": (4, 3), "mage": (2, 3), "bolshevik": (2, 5), "rider": (4, 4), "catapult": (5, 3)}
for t, (cw, ch) in CART_CELLS.items():
    img(f"unit_sel/field_{t}.png", "squad", 94 * cw, 94 * ch, unit=t, side="ally")
img("unit_sel/cart_cell.png", "cart_cell", 94, 94, frames=4)
named("kCartCell", "unit_sel/cart_cell.png", 4)
img("unit_sel/coin.png", "icon", 40, 40, symbol="coin", fill="gold", shape="none")
named("kCartCoin", "unit_sel/coin.png")
img("unit_sel/base_unit.png", "plate", 372, 376, fill="plate_dark")
img("unit_sel/grid_cell.png", "frame", 117, 117, fill="plate_light")
for t in ALLY_TYPES:
    img(f"unit_sel/{t}.png", "unit", 110, 110, unit=t, side="ally", backdrop="square")
img("unit_sel/slider_base.png", "bar", 14, 351, style="track", vertical=True)
img("unit_sel/slider.png", "bar", 14, 60, style="fill", fill="bone", vertical=True)
img("unit_sel/btn_start.png", "button", 240, 80, fill="green")
img("unit_sel/base_coin.png", "counter", 200, 48, symbol="coin")
img("unit_sel/base_crystal.png", "counter", 150, 48, symbol="crystal")
img("unit_sel/btn_buy.png", "button", 48, 48, symbol="plus", fill="green", shape="circle")

img("squad_upgrade/base_unit.png", "plate", 950, 450)
for t in ALLY_TYPES:
    img(f"squad_upgrade/{t}.png", "unit", 80, 100, unit=t, side="ally")
for n in range(1, 6):
    img(f"squad_upgrade/squad_{n}.png", "squad", 100, 44, unit="swordsman", side="ally", count=n)
img("squad_upgrade/stripe_xp.png", "bar", 70, 6, style="frame")
img("squad_upgrade/stripe_xp_full.png", "bar", 70, 6, style="fill", fill="green")
img("squad_upgrade/buy.png", "button", 100, 36, fill="green", symbol="coin", symbol_side="left")
img("squad_upgrade/buy_crystal.png", "button", 100, 40, fill="crystal", symbol="crystal", symbol_side="left")
img("squad_upgrade/btn_lvl.png", "plate", 36, 20, fill="gold", border=0)
img("squad_upgrade/btn_lvl_glow.png", "glow", 50, 30, fill="gold")
img("squad_upgrade/btn_try.png", "button", 100, 34, fill="purple", symbol="video", symbol_side="right")
img("squad_upgrade/btn_try_glow.png", "glow", 116, 48, fill="purple")
img("squad_upgrade/lock.png", "icon", 18, 18, symbol="lock", fill="grey", shape="none")
img("squad_upgrade/frame_unit_empty.png", "frame", 225, 135, fill="grey")
img("squad_upgrade/frame.png", "frame", 225, 135, fill="gold")
img("squad_upgrade/frame_try.png", "frame", 225, 135, fill="red")
img("squad_upgrade/frame_trial.png", "frame", 225, 135, fill="purple")

# ---------------------------------------------------------------- world map
for i in range(1, 5):
    img(f"main_menu/map_general_1026_{i}.png", "map", 1208, 1026, index=i)
for i in range(1, 6):
    img(f"main_menu/undead_location_{i}.png", "map_location", 300, 240, index=i)
img("main_menu/skeleton_token.png", "token", 40, 52, side="ally")
img("main_menu/token.png", "token", 40, 52, side="enemy")
img("main_menu/skeleton_flag.png", "map_flag", 72, 110, side="ally")
img("main_menu/human_flag.png", "map_flag", 72, 110, side="enemy")
img("main_menu/shield.png", "shield", 90, 110)
img("main_menu/shield_glow.png", "glow", 150, 170, fill="glow")
img("main_menu/commander_icon.png", "unit", 130, 130, unit="commander", side="ally", backdrop="circle")
img("main_menu/army_icon.png", "icon", 130, 130, symbol="army", fill="blue")
img("main_menu/body_shop.png", "icon", 130, 130, symbol="shop", fill="gold")
img("main_menu/btn_start.png", "button", 210, 110, symbol="sword", fill="red", symbol_side="top")
img("sk_equip/btn_shop.png", "icon", 90, 90, symbol="shop", fill="gold")

# ---------------------------------------------------------------- equipment screen
img("sk_equip/bg.png", "background", 1730, 1026, scene="plain", fill="night")
img("sk_equip/base_items.png", "plate", 620, 560, fill="plate_dark")
img("sk_equip/select_frame_2.png", "frame", 640, 120, fill="gold")
img("sk_equip/xp_base.png", "bar", 176, 29, style="frame")
img("sk_equip/xp_full.png", "bar", 172, 25, style="fill", fill="green")
img("sk_equip/icon_info.png", "icon", 32, 32, symbol="info", fill="blue", shape="circle")
img("sk_equip/btn_upgrade.png", "icon", 90, 90, symbol="up", fill="green")
for slot in ["head", "body", "left_hand", "right_hand", "legs"]:
    img(f"main_game/equipment/items/{slot}_default_shadow.png", "item", 110, 110, slot=slot, shadow=True)
img("main_game/equipment/spr_equip_frame.png", "equip_frame", 120, 120, frames=4)
named("kSprEquipFrame", "main_game/equipment/spr_equip_frame.png", 4)
img("main_game/equipment/spr_equip_items2.png", "items", 110, 110, frames=len(ITEMS),
    items=[{"slot": s, "set": st, "rarity": r} for s, st, r in ITEMS])
named("kSprEquipItems", "main_game/equipment/spr_equip_items2.png", len(ITEMS))
img("main_game/equipment/spr_equip_cell.png", "frame", 120, 120, fill="plate_light", solid=True)
named("kSprEquipCell", "main_game/equipment/spr_equip_cell.png")
img("main_game/equipment/spr_eq_roll_arrow.png", "roll_arrow", 64, 40, frames=2)
named("kSprEqRollArrow", "main_game/equipment/spr_eq_roll_arrow.png", 2)
for name, w, h, extra in [("glow_2", 560, 620, {"fill": "purple"}), ("glow_1", 520, 580, {"fill": "gold"})]:
    img(f"item_info/{name}.png", "glow", w, h, **extra)
img("item_info/plate.png", "plate", 460, 520)
img("item_info/divider.png", "divider", 380, 10)
img("item_info/btn.png", "button", 150, 56, fill="green")
img("item_info/skill_base.png", "plate", 380, 90, fill="plate_light", border=0)
for key, sym, col in [("health", "heart", "red"), ("damage", "sword", "steel"),
                      ("magical_support", "heal", "green"), ("magical_damage", "magic", "purple")]:
    img(f"item_info/icon_{key}.png", "icon", 50, 50, symbol=sym, fill=col, shape="none")

# ---------------------------------------------------------------- stats screen
img("stats_screen/base.png", "plate", 420, 440)
img("stats_screen/plate_stats.png", "plate", 360, 170, fill="plate_light", border=0)
img("stats_screen/plate_stats_small.png", "plate", 380, 110, fill="plate_light", border=0)
img("stats_screen/plate_points.png", "plate", 300, 44, fill="gold", border=0)
img("stats_screen/plate_skill.png", "plate", 360, 120, fill="plate_light", border=0)
img("stats_screen/divider.png", "divider", 320, 8)
img("stats_screen/set_up/plate_set_up.png", "plate", 360, 260, fill="plate_light", border=0)
img("stats_screen/btn_add.png", "button", 44, 44, symbol="plus", fill="green", shape="circle")
img("stats_screen/set_up/button.png", "button", 200, 56, fill="blue")
NO_SPELL = {"en": "No spells yet", "de": "Noch keine Zauber", "es": "Sin hechizos", "fr": "Aucun sort",
            "pt": "Sem feitiços", "tr": "Henüz büyü yok", "ru": "Нет заклинаний"}
for code in LANGS:
    img(f"stats_screen/set_up/text_{code}.png", "text", 320, 60, label=NO_SPELL[code])
for key, sym, col in [("health", "heart", "red"), ("distance", "bow", "steel"), ("damage", "sword", "steel"),
                      ("magic", "magic", "purple")]:
    img(f"stats_screen/icon_{key}.png", "icon", 56, 56, symbol=sym, fill=col, shape="none")

# ---------------------------------------------------------------- shop
PURCHASED = {"en": "OWNED", "de": "GEKAUFT", "es": "COMPRADO", "fr": "ACHETÉ", "pt": "COMPRADO",
             "tr": "ALINDI", "ru": "КУПЛЕНО"}
for code in LANGS:
    img(f"UI/purchased_{code}.png", "stamp", 150, 50, label=PURCHASED[code])
img("crystal_shop/plate_left.png", "plate_cap", 40, 412, side="left")
img("crystal_shop/plate_middle.png", "plate_cap", 20, 412, side="middle")
img("crystal_shop/plate_right.png", "plate_cap", 40, 412, side="right")
img("crystal_shop/slider_base.png", "bar", 938, 4, style="track")
img("crystal_shop/slider.png", "knob", 30, 30)
img("crystal_shop/btn_buy_with_coin.png", "button", 120, 46, fill="green", symbol="coin", symbol_side="left")
img("crystal_shop/btn_buy_with_crystal.png", "button", 120, 46, fill="crystal", symbol="crystal",
    symbol_side="left")
img("crystal_shop/btn_ads.png", "button", 110, 50, fill="purple", symbol="video")
img("crystal_shop/old/reward_diamondss_15.png", "pack", 240, 330)
img("crystal_shop/old/crystal.png", "icon", 60, 60, symbol="crystal", fill="crystal", shape="none")
for r in range(4):
    img(f"crystal_shop/frame_{r}.png", "equip_frame", 140, 170, rarity=r)

# ---------------------------------------------------------------- editor
ED = "editor/"
for n, kind, w, h, kw in [
    ("spr_gear", "icon", 80, 80, {"symbol": "gear", "fill": "steel", "shape": "none"}),
    ("spr_tower_slot", "knob", 40, 40, {"style": "ring"}),
    ("spr_x", "button", 64, 64, {"label": "X", "fill": "blue"}),
    ("spr_y", "button", 64, 64, {"label": "Y", "fill": "blue"}),
    ("spr_lvl_arrow", "icon", 32, 32, {"symbol": "up", "fill": "green", "shape": "none"}),
    ("spr_tower_fill", "button", 44, 44, {"label": "fill", "fill": "gold"}),
    ("spr_lvl_btn", "button", 64, 64, {"fill": "blue"}),
    ("btn_editor", "button", 120, 56, {"label": "EDITOR", "fill": "purple"}),
    ("sel_lvl_btn", "button", 240, 240, {"fill": "blue", "shape": "circle"}),
    ("lvl_menu_frame", "plate", 820, 520, {}),
    ("lvl_btn", "button", 70, 70, {"fill": "blue"}),
    ("ed_save_btn", "button", 60, 60, {"symbol": "save", "fill": "green"}),
    ("ed_reward_btn", "button", 60, 60, {"symbol": "coin", "fill": "gold"}),
    ("ed_timer_btn", "button", 60, 60, {"symbol": "clock", "fill": "blue"}),
    ("ed_wall_img", "icon", 100, 140, {"symbol": "wall", "fill": "stone", "shape": "none"}),
    ("ed_tower_img", "icon", 100, 140, {"symbol": "tower", "fill": "stone", "shape": "none"}),
    ("parameter_window", "plate", 320, 300, {}),
    ("parameter_window_wall", "plate", 320, 300, {}),
    ("parameter_window_tower", "plate", 320, 300, {}),
    ("parameter_window_reward", "plate", 320, 300, {}),
    ("parameter_window_tower2", "plate", 200, 80, {}),
    ("parameter_window_bg", "plate", 240, 110, {}),
]:
    img(ED + n + ".png", kind, w, h, **kw)
    named("kEd_" + n, ED + n + ".png")
for t in ENEMY_TYPES:
    for lvl in range(ENEMY_LEVELS):
        img(f"main_game/units/enemy/spr_enemy_{t}_{lvl}.png", "unit", 150, 190, unit=t, side="enemy", level=lvl,
            anchor="bottom")

# ---------------------------------------------------------------- skeletons: units
ALLY = {  # height, weapon, attack hit frames
    "swordsman": (95, "sword", {"attack_1": 21}),
    "archer": (95, "bow", {"attack_1": 39}),
    "spearman": (95, "spear", {"attack_1": 20}),
    "scarecrow": (180, "pitchfork", {"attack_1": 19}),
    "sucubus": (150, "orb", {"attack_1": 21, "attack_2": 27}),
    "mud": (150, "fists", {"attack_1": 37}),
    "mage": (120, "staff", {"attack_1": 21}),
    "bolshevik": (140, "hammer", {"attack_1": 23}),
    "rider": (200, "scythe", {"attack_1": 73}),
    "catapult": (180, "catapult", {"attack_1": 21}),
}
UNIT_BONES = ["root", "hip", "torso", "head", "arm_back", "arm_front", "hand_front", "weapon", "leg_back", "leg_front"]
UNIT_SLOTS = ["body", "head", "weapon"]


def attack(hit):
    return {"frames": hit + 15, "hit": hit}


for t, (h, weapon, hits) in ALLY.items():
    anims = {"idle": 40, "run": 24, "death": 40}
    anims.update({k: attack(v) for k, v in hits.items()})
    bones = list(UNIT_BONES)
    rig = {"rider": "rider", "catapult": "catapult"}.get(t, "humanoid")
    if t == "sucubus":
        bones += ["aim", "target"]
    if t == "mud":
        anims["heal"] = {"frames": 60, "hit": 48}
        anims["heal_static"] = 30
    if rig != "humanoid":
        bones = ["root", "body"]
    skel(f"main_game/units/ally/ally_{t}.json", rig, anims, bones=bones, slots=["body"] if rig != "humanoid" else
         UNIT_SLOTS, side="ally", unit=t, weapon=weapon, height=h, mix={"idle/run": 24})

ENEMY = {  # height, weapon, hits, knock frames
    "swordsman": (118, "sword", {"attack_1": 27, "attack_2": 18}, (7, 47)),
    "spearman": (115, "spear", {"attack_1": 24, "attack_2": 22}, (4, 17)),
    "archer": (120, "bow", {"attack_1": 24}, (5, 21)),
    "mage": (130, "staff", {"attack_1": 28}, (4, 28)),
    "horseman": (170, "lance", {"attack_1": 23}, (4, 40)),
}
for t, (h, weapon, hits, (k0, k1)) in ENEMY.items():
    anims = {"idle": 40, "run": 24, "death": 40, "kicked": 30, "kicked_long": {"frames": k1 + 6, "knock": [k0, k1]}}
    anims.update({k: attack(v) for k, v in hits.items()})
    rig = "rider" if t == "horseman" else "humanoid"
    skel(f"main_game/units/enemy/enemy_{t}.json", rig, anims,
         bones=UNIT_BONES if rig == "humanoid" else ["root", "body"],
         slots=UNIT_SLOTS if rig == "humanoid" else ["body"], side="enemy", unit=t, weapon=weapon, height=h,
         mix={"idle/run": 24})

for boss, hit in BOSSES.items():
    skel(f"main_game/units/enemy/enemy_{boss}.json", "boss", {"idle": 40, "attack_1": attack(hit), "run": 24},
         bones=UNIT_BONES, slots=UNIT_SLOTS, side="enemy", unit=boss,
         weapon={"sergant": "bow", "leiutenant": "crossbow", "nobleman": "bomb"}[boss], height=175)

skel("main_game/units/ally/ally_demon.json", "demon",
     {"run": 24, "fly": 30, "attack_1": {"frames": 36, "hit": 20}, "attack_2": {"frames": 30, "hit": 15}},
     bones=["root", "torso"], slots=["body", "wing_back", "wing_front"], side="ally", unit="demon", height=110)

# ---------------------------------------------------------------- commander
groups = {}
for slot, sets in SET_GROUPS.items():
    for s in sets:
        groups[f"{slot}:{s}"] = group_slots(slot, s)
commander = skel("main_game/skeleton/skeleton.json", "commander", {
    "idle": 40, "walk": 32, "slow_run": 28, "run": 24,
    "attack_1": {"frames": 22, "hit": 13, "combo": 7, "decision": 15, "sound": 8},
    "attack_2": {"frames": 16, "hit": 7, "combo": 3, "decision": 11, "sound": 4},
    "stave_attack": {"frames": 24, "hit": 15},
    "death": 50,
    "heal_spell": {"frames": 66, "hit": 57},
    "laugh_radius_spell": {"frames": 16, "hit": 7},
    "tovask_skull_spell": {"frames": 20, "hit": 10},
    "quip_idle": 60,
}, bones=["root", "hip", "torso", "head", "arm_back", "hand_back", "arm_front", "hand_front", "weapon",
          "leg_back", "leg_front", "foot_back", "foot_front"],
    slots=[s for g in groups.values() for s in g], groups=groups, side="ally", unit="commander", height=130,
    mix={"idle/walk/slow_run/run": 24})

# ---------------------------------------------------------------- constructions
for lvl in WALL_LEVELS:
    skel(f"main_game/constructions/walls/wall_{lvl}.json", "wall", {"idle": 30, "action": 40},
         bones=["root"], slots=["collision"], level=lvl, height=150, outline=True)
for lvl in TOWER_LEVELS:
    skel(f"main_game/constructions/towers/tower_{lvl}.json", "tower", {"idle": 30, "action": 40},
         bones=["root"], slots=["collision"], level=lvl, height=230 + 30 * lvl, outline=True)
skel("main_game/constructions/walls/boss_palisade.json", "palisade",
     {"idle_1": 30, "action_1": 30, "idle_2": 30, "action_2": 40}, bones=["root"], slots=["collision"],
     height=170, outline=True)

# ---------------------------------------------------------------- cart
skel("main_game/cart/ally_cart_bg.json", "cart", {"action": 130, "idle": 40}, bones=["root"], layer="back")
skel("main_game/cart/ally_cart_fg.json", "cart", {"action": 130, "idle": 40}, bones=["root"], layer="front")

# ---------------------------------------------------------------- effects and projectiles
BOLTS = {"hell_effect": ("volcano", 9), "druid_effect": ("druid", 2), "dark_effect": ("warlock", 10),
         "madman_effect": ("darkmadman", 2)}
for name, (s, hit) in BOLTS.items():
    skel(f"main_game/effects/{name}.json", "effect", {"fly": 20, "blow": {"frames": hit + 14, "hit": hit}},
         bones=["root"], style="bolt", set=s)
skel("main_game/effects/spell_health_back.json", "effect", {"action": 50}, bones=["root"], style="heal_back")
skel("main_game/effects/spell_health_top.json", "effect", {"action": 50}, bones=["root"], style="heal_top")
skel("main_game/effects/laugh_damage.json", "effect", {"action": 36}, bones=["root"], style="laugh")
skel("main_game/skeleton/skills/tovask_effect.json", "effect", {"tovask_skull_spell": 30, "blow": 24},
     bones=["root"], style="skull")
skel("main_game/projectiles/enemy_commander_1_arrow.json", "projectile", {"action": 30, "idle": 60},
     bones=["root"], style="arrow")
skel("main_game/projectiles/arrow_blow_com_2.json", "projectile", {"shot": 30, "action": 30}, bones=["root"],
     style="fire_arrow")
skel("main_game/projectiles/enemy_commander_3_bomb.json", "projectile", {"bomb": 30, "blow": 30}, bones=["root"],
     style="bomb")
skel("main_game/projectiles/ally_mage_ball.json", "projectile", {"attack_1": 20, "blow": 20}, bones=["root"],
     style="ball", color="glow")
skel("main_game/projectiles/magic_ball.json", "projectile", {"attack_1": 20, "blow": 20}, bones=["root"],
     style="ball", color="blue")

# ---------------------------------------------------------------- screens
skel("main_game/UI/defeat/defeat_screen.json", "screen", {"action": 60, "idle": 40}, bones=["root", "grob"],
     style="defeat")
skel("main_game/UI/win/victory_ui.json", "screen", {"appear": 40, "idle": 40}, bones=["root", "win_plate_2"],
     style="victory")
skel("main_game/UI/win/victory_coins.json", "screen", {"idle": 40}, bones=["root"], style="coins")
skel("main_game/UI/win/victory_icon_bg.json", "screen", {"action": 30, "idle": 40}, bones=["root"],
     style="icon_bg")
skel("main_game/UI/win/victory_icon_fg.json", "screen", {"action": 30, "idle": 40}, bones=["root"],
     style="icon_fg")
skel("UI/win_end/zastavka.json", "screen", {"action": 60}, bones=["root"], style="the_end")
# The comic's panels draw the lord and the figures of both armies from their own rigs.
COMIC_CAST = [("ally", "commander"), ("ally", "swordsman"), ("ally", "archer"), ("ally", "spearman"),
              ("enemy", "swordsman"), ("enemy", "spearman")]
skel("UI/comics/comic_cadre_1.json", "screen", {"action": 420}, bones=["root"], style="comic",
     cast={f"{side}:{unit}": next(e for e in entries if e.get("unit") == unit and e.get("side") == side
                                  and e["type"] == "skeleton") for side, unit in COMIC_CAST})
skel("UI/promo/promo_icon.json", "screen", {"0_action_0": 30, "0_action_0_": 60, "0_action_1": 30},
     bones=["root"], slots=["icon"], style="promo")
named("kPromoIcon", "UI/promo/promo_icon.json")
named("kPromoImage", "UI/promo/promo_image.png")

# ---------------------------------------------------------------- sounds
snd("snd_start_logo", "jingle", 1.2)
snd("click", "click", 0.06)
snd("snd_low_click", "click", 0.08, pitch=0.6)
snd("snd_main_menu", "music", 45.0, tempo=96, mode="minor", seed=1)
snd("snd_level", "music", 45.0, tempo=132, mode="minor", seed=2)
for i, (side, types) in enumerate([("ally", ALLY_TYPES), ("enemy", ENEMY_TYPES)]):
    for t in types:
        base = f"snd_{side}_{t}"
        heavy = t in ("rider", "catapult", "horseman", "mud")
        snd(base + "_walk", "steps", 0.5, pitch=0.7 if heavy else 1.0 + 0.05 * i)
        attacks = {"_attack_1": 0.8 if heavy else 1.0}
        if (side, t) in TWO_ATTACKS:
            attacks["_attack_2"] = 1.2
        for a, pitch in attacks.items():
            for take, shift in enumerate(HIT_TAKE_PITCH):
                snd(base + a + ("" if take == 0 else f"_t{take + 1}"), "swing", 0.3, pitch=round(pitch * shift, 3))
        snd(base + "_death", "death", 0.6, pitch=0.8 + 0.1 * i)
for s in ["walk", "fly", "attack_1", "attack_2"]:
    snd("snd_ally_demon_" + s, {"walk": "steps", "fly": "whoosh", "attack_1": "explosion",
                                "attack_2": "explosion"}[s], 0.6)
snd("snd_cart", "rumble", 1.5)
snd("snd_spawn_ready", "chime", 0.3)
for lvl in WALL_LEVELS:
    snd(f"snd_wall_{lvl}_destruction", "crash", 1.0, pitch=1.0 - 0.2 * lvl)
for lvl in TOWER_LEVELS:
    snd(f"snd_tower_{lvl}_destruction", "crash", 1.3, pitch=0.9 - 0.1 * lvl)
for item in [26, 27, 28, 29]:
    snd(f"snd_attack_wand_move_{item}", "whoosh", 1.0, pitch=0.8 + 0.1 * (item - 26))
    snd(f"snd_attack_wand_explosion_{item}", "explosion", 0.7, pitch=0.8 + 0.1 * (item - 26))
    snd(f"snd_attack_wand_shot_{item}", "magic", 0.35, pitch=0.8 + 0.1 * (item - 26))
snd("snd_damage_taken", "hit", 0.25, pitch=0.8)
snd("snd_skeleton_death", "death", 1.0, pitch=0.6)
for a in ["attack_1", "attack_2"]:
    snd(f"snd_{a}", "swing", 0.3)
    snd(f"snd_mace_{a}", "swing", 0.35, pitch=0.7)
    snd(f"snd_impact_{a}", "hit", 0.2)
    snd(f"snd_mace_impact_{a}", "hit", 0.25, pitch=0.6)
for i in range(3):
    snd(f"snd_spell_{i}", "magic", 0.8, pitch=1.0 + 0.25 * i)
snd("snd_tovask_blow", "explosion", 0.7)
for boss in BOSSES:
    snd(f"snd_{boss}_idle", "growl", 0.8)
    snd(f"snd_{boss}_attack", "swing", 0.4, pitch=0.7)
    snd(f"snd_{boss}_run", "steps", 0.6, pitch=0.8)
for boss in ["leiutenant", "nobleman"]:
    snd(f"snd_{boss}_projectile_fly", "whoosh", 1.0)
    snd(f"snd_{boss}_projectile_blow", "explosion", 0.7)
snd("victory_sound", "fanfare", 2.0)
snd("defeat_sound", "fanfare", 2.0, mode="minor")
snd("snd_reward", "coin", 0.6)

# ---------------------------------------------------------------- output
paths = [e["path"] for e in entries]
dup = {p for p in paths if paths.count(p) > 1}
if dup:
    sys.exit(f"duplicate asset paths: {sorted(dup)}")

manifest = {"version": 1, "assets": entries}
os.makedirs(os.path.join(OUT, "data", "art"), exist_ok=True)
with open(os.path.join(OUT, "data", "art", "manifest.json"), "w", encoding="utf-8") as f:
    json.dump(manifest, f, ensure_ascii=False, indent=1)
    f.write("\n")


def arr(name, items):
    body = "".join(f'    "{i}",\n' for i in items)
    return f"inline constexpr std::array<std::string_view, {len(items)}> {name} = {{\n{body}}};\n"


consts = "".join(f'inline constexpr std::string_view {c} = "{p}";\n' for c, (p, _) in names.items())
frames = "".join(f'inline constexpr int {c}Frames = {n};\n' for c, (_, n) in names.items() if n > 1)
strips = "".join(f'    ImageStrip{{"{e["path"]}", {e["frames"]}}},\n'
                 for e in entries if e["type"] == "image" and e.get("frames", 1) > 1)
header = f"""// Generated by tools/artgen/make_manifest.py from the same tables as data/art/manifest.json.
// Edit the script, not this file.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace assets {{

// Sounds are played by name; the file of a name is sound_path(name).
inline constexpr std::string_view kSoundDir = "{SOUND_DIR}";
inline constexpr std::string_view kSoundExt = "{SOUND_EXT}";
inline std::string sound_path(std::string_view name) {{
    return std::string(kSoundDir) + std::string(name) + std::string(kSoundExt);
}}

// Images the code loads by a fixed path, each named once here.
{consts}
// Multi-frame images are horizontal strips of equal frames; frame width = image width / frames.
{frames}
// Every strip the art holds, so an image loads split into its frames wherever it is loaded.
struct ImageStrip {{
    std::string_view path;
    int frames;
}};
inline constexpr ImageStrip kImageStrips[] = {{
{strips}}};
inline int image_frames_of(std::string_view path) {{
    for (const ImageStrip& s : kImageStrips)
        if (s.path == path) return s.frames;
    return 1;
}}

// Every file the game may load, relative to the data folder.
{arr("kImages", [e["path"] for e in entries if e["type"] == "image"])}
{arr("kSkeletons", [e["path"] for e in entries if e["type"] == "skeleton"])}
{arr("kSounds", [e["name"] for e in entries if e["type"] == "sound"])}
}}  // namespace assets
"""
os.makedirs(os.path.join(OUT, "framework", "assets"), exist_ok=True)
with open(os.path.join(OUT, "framework", "assets", "asset_names.h"), "w", encoding="utf-8") as f:
    f.write(header)
print(f"{len(entries)} assets")
