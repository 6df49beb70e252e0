/*
 * Turns skeleton JSON into a SkeletonData and answers lookups on it by name or index. Loading
 * opens and parses the file, then a Parser walks the document section by section, reading values
 * through a Reader that logs faults and supplies fallbacks. Names are resolved to vector indices
 * on the way, so each section depends on the ones it refers to having been read before it. A file
 * that cannot be opened or parsed to an object yields a placeholder instead. The result is handed
 * out as shared const data.
 */
#include "engine/skeleton/skeleton_data.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>

#include "engine/core/log.h"

namespace engine {

namespace {

using nlohmann::json;

// Reads one file's JSON leniently: every fault is one logged line naming the file and the part.
class Reader {
  public:
    explicit Reader(std::string source) : source_(std::move(source)) {}

    void error(const std::string& where, const std::string& what) const {
        log_error("skeleton " + source_ + ": " + where + ": " + what);
    }

    // A missing key and an explicit null both give the fallback silently; only a value of the
    // wrong type is logged. Callers pass the neutral value for the field, such as 0 for offsets
    // and 1 for scales.
    double number(const json& obj, const char* key, double fallback, const std::string& where) const {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return fallback;
        if (!it->is_number()) {
            error(where, std::string("\"") + key + "\" is not a number; using " + num(fallback));
            return fallback;
        }
        return it->get<double>();
    }
    std::string string(const json& obj, const char* key, const std::string& where) const {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return {};
        if (!it->is_string()) {
            error(where, std::string("\"") + key + "\" is not a string; ignored");
            return {};
        }
        return it->get<std::string>();
    }
    // An absent colour and a malformed one both end as the default SkeletonColor, because
    // parse_color writes its output only after every check has passed.
    SkeletonColor color(const json& obj, const char* key, const std::string& where) const {
        const std::string text = string(obj, key, where);
        if (text.empty()) return {};
        SkeletonColor out;
        if (!parse_color(text, out))
            error(where, "colour \"" + text + "\" is not RRGGBB or RRGGBBAA; using white");
        return out;
    }
    Curve curve(const json& obj, const std::string& where) const {
        const std::string c = string(obj, "curve", where);
        if (c.empty() || c == "linear") return Curve::linear;
        if (c == "stepped") return Curve::stepped;
        error(where, "unknown curve \"" + c + "\"; using linear");
        return Curve::linear;
    }
    // Returns a pointer into the document rather than a copy, so it is valid only while that
    // document lives unchanged. Null covers absent, null and wrongly typed values alike, and
    // callers then skip the section.
    const json* array(const json& obj, const char* key, const std::string& where) const {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return nullptr;
        if (!it->is_array()) {
            error(where, std::string("\"") + key + "\" is not a list; ignored");
            return nullptr;
        }
        return &*it;
    }
    const json* object(const json& obj, const char* key, const std::string& where) const {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return nullptr;
        if (!it->is_object()) {
            error(where, std::string("\"") + key + "\" is not an object; ignored");
            return nullptr;
        }
        return &*it;
    }

    // Shortens std::to_string's six decimals for messages: 2.500000 becomes 2.5, and 10.000000
    // loses its zeros and then the bare point to become 10. The zeros of the whole part survive
    // because the point stops the search.
    static std::string num(double v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }

  private:
    static bool parse_color(const std::string& t, SkeletonColor& out) {
        if (t.size() != 6 && t.size() != 8) return false;
        // Every character is checked first because std::stoi throws when it finds no digits, and
        // it would also accept a sign or leading space within a pair.
        if (!std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isxdigit(c); })) return false;
        auto channel = [&](std::size_t i) {
            return static_cast<float>(std::stoi(t.substr(i, 2), nullptr, 16)) / 255.f;
        };
        // Each pair of hex digits is one channel over 255, so FF8000 gives 1, about 0.502, 0 and,
        // having no fourth pair, alpha 1.
        out = {channel(0), channel(2), channel(4), t.size() == 8 ? channel(6) : 1.f};
        return true;
    }

    std::string source_;
};

// Fills one SkeletonData from one document. It keeps references to both, so they must outlive it.
// A faulty entry is logged and then skipped or repaired, and parsing goes on with the next one.
class Parser {
  public:
    Parser(const json& doc, SkeletonData& out, const std::filesystem::path& image_dir)
        : doc_(doc), out_(out), image_dir_(image_dir), r_(out.source) {}

    void run() {
        if (!doc_.is_object()) {
            r_.error("file", "not a JSON object");
            return;
        }
        // The order matters: slots look up bones, skins look up slots, animations look up both,
        // mixes look up animations and groups look up slots. A section moved ahead of one it needs
        // would find none of the names it refers to.
        bones();
        slots();
        skins();
        animations();
        mixes();
        groups();
    }

  private:
    // Gives each distinct attachment name one id, its index in attachment_names. Ids stay valid
    // because names are only ever appended. Slots, skins and timelines all come through here, so
    // the same name means the same id everywhere.
    int intern(const std::string& name) {
        int id = out_.find_attachment_name(name);
        if (id >= 0) return id;
        out_.attachment_names.push_back(name);
        return static_cast<int>(out_.attachment_names.size()) - 1;
    }

    void bones() {
        if (const json* list = r_.array(doc_, "bones", "bones"))
            for (const json& b : *list) bone(b);
        // Guarantees that index 0 exists, which the fallbacks to the root in slots() rely on.
        if (out_.bones.empty()) {
            r_.error("bones", "no bones; a root bone stands in");
            out_.bones.push_back({"root", -1, {}});
        }
    }
    void bone(const json& b) {
        // Until the name is known, messages identify the entry by the index it would get if
        // accepted.
        const std::string where = "bone " + std::to_string(out_.bones.size());
        if (!b.is_object()) return r_.error(where, "not an object; skipped");
        BoneData d;
        d.name = r_.string(b, "name", where);
        if (d.name.empty()) return r_.error(where, "has no name; skipped");
        const std::string at = "bone \"" + d.name + "\"";
        if (out_.find_bone(d.name) >= 0) return r_.error(at, "listed twice; the second is skipped");
        const std::string parent = r_.string(b, "parent", at);
        if (!parent.empty()) {
            // The search sees only bones accepted so far, so a parent listed later, or the bone
            // itself, counts as unknown. This keeps every parent index lower than its child's.
            d.parent = out_.find_bone(parent);
            if (d.parent < 0) {
                r_.error(at, "unknown parent \"" + parent + "\" (parents come first); attached to the root");
                d.parent = 0;
            }
        } else if (!out_.bones.empty()) {
            r_.error(at, "has no parent but is not the first bone; attached to the root");
            d.parent = 0;
        }
        d.setup = {r_.number(b, "x", 0, at), r_.number(b, "y", 0, at), r_.number(b, "rotation", 0, at),
                   r_.number(b, "scaleX", 1, at), r_.number(b, "scaleY", 1, at)};
        // The first bone is the root whatever it declared. If it named an unknown parent, the
        // branch above set 0, which would make it its own parent; this restores -1.
        if (out_.bones.empty()) d.parent = -1;
        out_.bones.push_back(std::move(d));
    }

    void slots() {
        const json* list = r_.array(doc_, "slots", "slots");
        if (!list) return;
        for (const json& s : *list) {
            const std::string where = "slot " + std::to_string(out_.slots.size());
            if (!s.is_object()) {
                r_.error(where, "not an object; skipped");
                continue;
            }
            SlotData d;
            d.name = r_.string(s, "name", where);
            // Names must be unique and not empty, since skins, timelines and groups refer to slots
            // by name and a lookup returns the first match.
            if (d.name.empty() || out_.find_slot(d.name) >= 0) {
                r_.error(where, d.name.empty() ? "has no name; skipped"
                                               : "\"" + d.name + "\" listed twice; skipped");
                continue;
            }
            const std::string at = "slot \"" + d.name + "\"";
            const std::string bone = r_.string(s, "bone", at);
            d.bone = out_.find_bone(bone);
            // A slot without a bone key arrives here too, as an empty name that no accepted bone
            // can have.
            if (d.bone < 0) {
                r_.error(at, "unknown bone \"" + bone + "\"; attached to the root");
                d.bone = 0;
            }
            const std::string att = r_.string(s, "attachment", at);
            // With no setup attachment the id stays -1, which attachment() answers with null, so
            // the slot starts out showing nothing.
            if (!att.empty()) d.attachment = intern(att);
            d.color = r_.color(s, "color", at);
            out_.slots.push_back(std::move(d));
        }
    }

    void skins() {
        const json* all = r_.object(doc_, "skins", "skins");
        if (all) {
            for (auto it = all->begin(); it != all->end(); ++it) skin(it.key(), it.value());
        }
        // Set before the check below, because attachment() falls back to this skin. It is -1 when
        // no skin is called default, and the fallback is then passed over.
        out_.default_skin = out_.find_skin("default");
        // A setup attachment that no skin defines shows nothing; say so once, here.
        for (std::size_t i = 0; i < out_.slots.size(); ++i) {
            const SlotData& s = out_.slots[i];
            if (s.attachment < 0) continue;
            bool found = false;
            for (int k = 0; k < static_cast<int>(out_.skins.size()) && !found; ++k)
                found = out_.attachment(k, static_cast<int>(i), s.attachment) != nullptr;
            if (!found)
                r_.error("slot \"" + s.name + "\"",
                         "setup attachment \"" + out_.attachment_names[s.attachment] + "\" is in no skin");
        }
    }

    // Skin bodies nest slot name, then attachment name, then the attachment. An unknown slot loses
    // only its own attachments, and the skin is stored even if nothing in it was usable, so it can
    // still be found by name.
    void skin(const std::string& name, const json& body) {
        const std::string where = "skin \"" + name + "\"";
        if (!body.is_object()) return r_.error(where, "not an object; skipped");
        Skin skin{name, {}};
        for (auto s = body.begin(); s != body.end(); ++s) {
            const int slot = out_.find_slot(s.key());
            if (slot < 0) {
                r_.error(where, "unknown slot \"" + s.key() + "\"; its attachments are skipped");
                continue;
            }
            if (!s.value().is_object()) {
                r_.error(where + " slot \"" + s.key() + "\"", "not an object; skipped");
                continue;
            }
            for (auto a = s.value().begin(); a != s.value().end(); ++a) {
                Attachment att;
                const std::string at = where + " attachment \"" + s.key() + "/" + a.key() + "\"";
                // The key packs the slot into the high 32 bits and the name id into the low 32:
                // slot 2 with id 5 gives 0x0000000200000005. SkeletonData::attachment() builds the
                // same key, so the two must change together.
                if (attachment(a.value(), at, att))
                    skin.attachments[(std::uint64_t(slot) << 32) | std::uint32_t(intern(a.key()))] =
                        std::move(att);
            }
        }
        out_.skins.push_back(std::move(skin));
    }

    // Fills att and returns true only when the attachment is usable. On false att may be partly
    // written, and the caller discards it. A missing type means region.
    bool attachment(const json& a, const std::string& at, Attachment& att) {
        if (!a.is_object()) {
            r_.error(at, "not an object; skipped");
            return false;
        }
        const std::string type = r_.string(a, "type", at);
        if (type == "boundingbox") return bounding_box(a, at, att);
        if (!type.empty() && type != "region") {
            r_.error(at, "unknown type \"" + type + "\"; skipped");
            return false;
        }
        const std::string image = r_.string(a, "image", at);
        if (image.empty()) {
            r_.error(at, "region without an image; skipped");
            return false;
        }
        // Absolute paths are refused because joining one with image_dir_ would replace the folder.
        // Any .. component is refused too, even in a path such as a/../b that would end up inside.
        std::filesystem::path rel(image);
        if (rel.is_absolute() ||
            std::any_of(rel.begin(), rel.end(), [](const auto& p) { return p == ".."; })) {
            r_.error(at, "image \"" + image + "\" must stay inside the skeleton's folder; skipped");
            return false;
        }
        att.kind = AttachmentKind::region;
        att.image = (image_dir_ / rel).generic_string();
        att.width = r_.number(a, "width", 0, at);
        att.height = r_.number(a, "height", 0, at);
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // sizes.
        if (!(att.width > 0) || !(att.height > 0)) {
            r_.error(at, "width and height must be above 0; skipped");
            return false;
        }
        const BonePose local{r_.number(a, "x", 0, at), r_.number(a, "y", 0, at),
                             r_.number(a, "rotation", 0, at), r_.number(a, "scaleX", 1, at),
                             r_.number(a, "scaleY", 1, at)};
        // The attachment's own offset, rotation and scale are applied once here. Drawing then
        // needs only the bone's transform and the placement.
        const Affine m = Affine::from_pose(local);
        // Half sizes centre the quad on the attachment's origin: 40 by 20 gives corners from (-20,
        // -10) to (20, 10) before the local pose. The corner order must match the texture
        // coordinates in draw_skeleton.
        const double hw = att.width / 2, hh = att.height / 2;
        att.points = {m.apply({-hw, -hh}), m.apply({hw, -hh}), m.apply({hw, hh}), m.apply({-hw, hh})};
        return true;
    }

    bool bounding_box(const json& a, const std::string& at, Attachment& att) {
        att.kind = AttachmentKind::bounding_box;
        const json* v = r_.array(a, "vertices", at);
        const bool numbers =
            v && std::all_of(v->begin(), v->end(), [](const json& n) { return n.is_number(); });
        // Six numbers are three points, the fewest that enclose an area. An odd count would leave
        // an x without its y, and the loop below would then read past the end of the list.
        if (!v || !numbers || v->size() < 6 || v->size() % 2 != 0) {
            r_.error(at, "\"vertices\" must be at least 3 x, y pairs of numbers; skipped");
            return false;
        }
        for (std::size_t i = 0; i < v->size(); i += 2)
            att.points.push_back({(*v)[i].get<double>(), (*v)[i + 1].get<double>()});
        return true;
    }

    void animations() {
        const json* all = r_.object(doc_, "animations", "animations");
        if (!all) return;
        for (auto it = all->begin(); it != all->end(); ++it) animation(it.key(), it.value());
    }

    // Builds the animation completely before appending it. Its index in out_.animations is what
    // the mix table uses as a key.
    void animation(const std::string& name, const json& body) {
        const std::string where = "animation \"" + name + "\"";
        if (!body.is_object()) return r_.error(where, "not an object; skipped");
        AnimationData anim;
        anim.name = name;
        anim.frames = r_.number(body, "frames", 0, where);
        // A missing length reads as 0 and so lands here as well; the stored length is always above
        // 0.
        if (!(anim.frames > 0)) {
            r_.error(where, "\"frames\" must be above 0; using 1");
            anim.frames = 1;
        }
        if (const json* bones = r_.object(body, "bones", where))
            for (auto b = bones->begin(); b != bones->end(); ++b)
                bone_timeline(anim, where, b.key(), b.value());
        if (const json* slots = r_.object(body, "slots", where))
            for (auto s = slots->begin(); s != slots->end(); ++s)
                slot_timeline(anim, where, s.key(), s.value());
        if (const json* events = r_.array(body, "events", where))
            for (const json& e : *events) event(anim, where, e);
        // Runs after event() has moved late events to the last frame, so they are sorted by their
        // final position. The stable sort keeps events on the same frame in file order.
        std::stable_sort(anim.events.begin(), anim.events.end(),
                         [](const EventKey& a, const EventKey& b) { return a.frame < b.frame; });
        out_.animations.push_back(std::move(anim));
    }

    // A key without a frame sits at frame 0, and negative frames are raised to 0. Key frames
    // beyond the animation's length are kept as given; only events are limited to it.
    double key_frame(const json& k, const std::string& at) const {
        const double f = r_.number(k, "frame", 0, at);
        if (f < 0) {
            r_.error(at, "negative frame; using 0");
            return 0;
        }
        return f;
    }
    template <class Key>
    static void sort_keys(std::vector<Key>& keys) {
        // Lets a file list its keys in any order. Stability matters when two keys share a frame:
        // they stay in the order the file gave them.
        std::stable_sort(keys.begin(), keys.end(),
                         [](const Key& a, const Key& b) { return a.frame < b.frame; });
    }
    template <class F>
    void keys(const json& tl, const char* name, const std::string& at, F&& each) {
        const json* list = r_.array(tl, name, at);
        if (!list) return;
        for (const json& k : *list) {
            if (!k.is_object()) {
                r_.error(at + " " + name, "key is not an object; skipped");
                continue;
            }
            each(k, at + " " + name);
        }
    }

    // Reads the three channels of one bone independently, so a bone may have rotation keys and no
    // others. The bone is stored by index, which is why bones() has to be finished first.
    void bone_timeline(AnimationData& anim, const std::string& where, const std::string& bone,
                       const json& tl) {
        const std::string at = where + " bone \"" + bone + "\"";
        BoneTimeline t;
        t.bone = out_.find_bone(bone);
        if (t.bone < 0) return r_.error(at, "unknown bone; timeline skipped");
        if (!tl.is_object()) return r_.error(at, "not an object; skipped");
        keys(tl, "rotate", at, [&](const json& k, const std::string& a) {
            t.rotate.push_back({key_frame(k, a), r_.number(k, "value", 0, a), r_.curve(k, a)});
        });
        keys(tl, "translate", at, [&](const json& k, const std::string& a) {
            t.translate.push_back(
                {key_frame(k, a), r_.number(k, "x", 0, a), r_.number(k, "y", 0, a), r_.curve(k, a)});
        });
        // A missing scale component defaults to 1 where translation uses 0, so leaving an axis out
        // does not collapse the bone along it.
        keys(tl, "scale", at, [&](const json& k, const std::string& a) {
            t.scale.push_back(
                {key_frame(k, a), r_.number(k, "x", 1, a), r_.number(k, "y", 1, a), r_.curve(k, a)});
        });
        sort_keys(t.rotate);
        sort_keys(t.translate);
        sort_keys(t.scale);
        // A timeline with no usable key is dropped rather than stored, so each stored bone
        // timeline has at least one key in some channel.
        if (!t.rotate.empty() || !t.translate.empty() || !t.scale.empty()) anim.bones.push_back(std::move(t));
    }

    void slot_timeline(AnimationData& anim, const std::string& where, const std::string& slot,
                       const json& tl) {
        const std::string at = where + " slot \"" + slot + "\"";
        SlotTimeline t;
        t.slot = out_.find_slot(slot);
        if (t.slot < 0) return r_.error(at, "unknown slot; timeline skipped");
        if (!tl.is_object()) return r_.error(at, "not an object; skipped");
        keys(tl, "attachment", at, [&](const json& k, const std::string& a) {
            // An empty or missing name is meaningful here: it becomes -1 and hides the slot from
            // that frame. A name that no skin defines is still interned, and looking it up later
            // gives null.
            const std::string n = r_.string(k, "name", a);
            t.attachment.push_back({key_frame(k, a), n.empty() ? -1 : intern(n)});
        });
        keys(tl, "color", at, [&](const json& k, const std::string& a) {
            t.color.push_back({key_frame(k, a), r_.color(k, "color", a), r_.curve(k, a)});
        });
        sort_keys(t.attachment);
        sort_keys(t.color);
        if (!t.attachment.empty() || !t.color.empty()) anim.slots.push_back(std::move(t));
    }

    // Events need a name but may repeat it, even on the same frame; each one is kept as its own
    // key.
    void event(AnimationData& anim, const std::string& where, const json& e) {
        const std::string at = where + " event";
        if (!e.is_object()) return r_.error(at, "not an object; skipped");
        EventKey k{key_frame(e, at), r_.string(e, "name", at)};
        if (k.name.empty()) return r_.error(at, "has no name; skipped");
        // In a 30 frame animation an event at 35 is moved to 30 and logged, while one at exactly
        // 30 is left as it is.
        if (k.frame > anim.frames) {
            r_.error(
                at + " \"" + k.name + "\"",
                "frame " + Reader::num(k.frame) + " is past the end; moved to " + Reader::num(anim.frames));
            k.frame = anim.frames;
        }
        anim.events.push_back(std::move(k));
    }

    void mixes() {
        const json* mix = r_.object(doc_, "mix", "mix");
        if (!mix) return;
        // Negative mix lengths become 0. This default answers for every pair of animations that
        // has no entry of its own.
        out_.default_mix = std::max(0.0, r_.number(*mix, "default", 0, "mix"));
        const json* pairs = r_.array(*mix, "pairs", "mix");
        if (!pairs) return;
        for (const json& p : *pairs) {
            if (!p.is_object()) {
                r_.error("mix", "pair is not an object; skipped");
                continue;
            }
            const std::string from = r_.string(p, "from", "mix pair");
            const std::string to = r_.string(p, "to", "mix pair");
            const int f = out_.find_animation(from), t = out_.find_animation(to);
            if (f < 0 || t < 0) {
                r_.error("mix pair \"" + from + "\" -> \"" + to + "\"", "unknown animation; skipped");
                continue;
            }
            // Keyed by direction, so a pair from walk to run says nothing about run to walk. When
            // a pair is listed twice the later entry wins.
            out_.mixes[{f, t}] = std::max(0.0, r_.number(p, "frames", 0, "mix pair"));
        }
    }

    void groups() {
        const json* all = r_.object(doc_, "groups", "groups");
        if (!all) return;
        for (auto g = all->begin(); g != all->end(); ++g) {
            const std::string at = "group \"" + g.key() + "\"";
            if (!g.value().is_array()) {
                r_.error(at, "not a list; skipped");
                continue;
            }
            std::vector<int> members;
            for (const json& n : g.value()) {
                // Entries that are not strings take -1 and share the unknown slot path; the
                // message then prints their JSON text through dump().
                const int slot = n.is_string() ? out_.find_slot(n.get<std::string>()) : -1;
                if (slot < 0)
                    r_.error(at, "\"" + (n.is_string() ? n.get<std::string>() : n.dump()) +
                                     "\" is not a slot; left out");
                else
                    members.push_back(slot);
            }
            // The group is stored even when no member was valid, so find_group() can return an
            // empty list, which differs from the null it returns for an unknown group.
            out_.groups[g.key()] = std::move(members);
        }
    }

    const json& doc_;
    SkeletonData& out_;
    std::filesystem::path image_dir_;
    Reader r_;
};

template <class T>
int find_named(const std::vector<T>& items, std::string_view name) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace

int SkeletonData::find_bone(std::string_view name) const {
    return find_named(bones, name);
}
int SkeletonData::find_slot(std::string_view name) const {
    return find_named(slots, name);
}
int SkeletonData::find_animation(std::string_view name) const {
    return find_named(animations, name);
}
int SkeletonData::find_skin(std::string_view name) const {
    return find_named(skins, name);
}

int SkeletonData::find_attachment_name(std::string_view name) const {
    for (std::size_t i = 0; i < attachment_names.size(); ++i)
        if (attachment_names[i] == name) return static_cast<int>(i);
    return -1;
}

// The pointer refers into the groups map, so it is valid only as long as this object. The map's
// transparent comparator allows the search without building a std::string.
const std::vector<int>* SkeletonData::find_group(std::string_view name) const {
    auto it = groups.find(name);
    return it == groups.end() ? nullptr : &it->second;
}

// Ids of -1 are normal input, meaning nothing to show, and give null. The check also keeps a
// negative slot or id from being packed into the key.
const Attachment* SkeletonData::attachment(int skin, int slot, int name_id) const {
    if (name_id < 0 || slot < 0) return nullptr;
    const std::uint64_t key = (std::uint64_t(slot) << 32) | std::uint32_t(name_id);
    // An entry in the chosen skin hides the default skin's entry for the same slot and name. An
    // index outside the skin list is passed over, so -1 for the skin means the default alone.
    for (int s : {skin, default_skin}) {
        if (s < 0 || s >= static_cast<int>(skins.size())) continue;
        auto it = skins[s].attachments.find(key);
        if (it != skins[s].attachments.end()) return &it->second;
    }
    return nullptr;
}

// An explicit pair wins even when it is 0: with a default of 6 and a pair of 0, that change has no
// mix.
double SkeletonData::mix_frames(int from, int to) const {
    auto it = mixes.find({from, to});
    return it == mixes.end() ? default_mix : it->second;
}

std::vector<std::string> SkeletonData::images() const {
    std::set<std::string> seen;
    std::vector<std::string> out;
    // The set filters repeats across skins while the vector keeps first-seen order. Within one
    // skin that order comes from an unordered map, so callers should not depend on it.
    for (const Skin& s : skins)
        for (const auto& [key, a] : s.attachments)
            if (a.kind == AttachmentKind::region && seen.insert(a.image).second) out.push_back(a.image);
    return out;
}

std::shared_ptr<const SkeletonData> parse_skeleton_data(const nlohmann::json& doc, const std::string& source,
                                                        const std::filesystem::path& image_dir) {
    auto data = std::make_shared<SkeletonData>();
    // Set before the Parser is built, because its Reader copies the source name at construction
    // for use in every message.
    data->source = source;
    Parser(doc, *data, image_dir).run();
    return data;
}

std::shared_ptr<const SkeletonData> placeholder_skeleton(const std::string& source) {
    auto data = std::make_shared<SkeletonData>();
    data->source = source;
    data->placeholder = true;
    data->bones.push_back({"root", -1, {}});
    data->attachment_names.push_back("placeholder");
    data->slots.push_back({"placeholder", 0, 0, {}});
    Attachment box;
    box.kind = AttachmentKind::bounding_box;
    box.points = {{-30, -100}, {30, -100}, {30, 0}, {-30, 0}};
    // Key 0 is slot 0 with name id 0, matching the single slot and the single interned name above.
    data->skins.push_back({"default", {{0, box}}});
    data->default_skin = 0;
    return data;
}

std::shared_ptr<const SkeletonData> load_skeleton_data(const std::filesystem::path& path) {
    return load_skeleton_data(path, path.parent_path());
}

std::shared_ptr<const SkeletonData> load_skeleton_data(const std::filesystem::path& path,
                                                       const std::filesystem::path& image_dir) {
    const std::string source = path.generic_string();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log_error("skeleton " + source + ": cannot be opened; a placeholder stands in");
        return placeholder_skeleton(source);
    }
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next check
    // turns into the placeholder.
    json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        log_error("skeleton " + source + ": not valid JSON; a placeholder stands in");
        return placeholder_skeleton(source);
    }
    return parse_skeleton_data(doc, source, image_dir);
}

bool is_skeleton_path(std::string_view path) {
    // Without this, size() - 5 would wrap around for shorter paths. The comparison ignores case,
    // so Hero.JSON counts as a skeleton.
    if (path.size() < 5) return false;
    std::string ext(path.substr(path.size() - 5));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".json";
}

}  // namespace engine
