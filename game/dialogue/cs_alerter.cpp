/*
 * Shows pop-ups through routines: f_alert, f_scale and f_disappear each start one and return at
 * once. A routine shortens the id, spawns a copy of the template, adjusts its parts and loads any
 * item icon last. They treat the shared slot obj_item_alert differently: f_alrt waits until it is
 * empty, f_scl destroys what is there and takes it, and f_disap neither checks nor fills it.
 */
#include "game/dialogue/cs_alerter.h"

#include "engine/core/colour.h"
#include "engine/core/statics.h"
#include "engine/core/text.h"
#include "engine/resource/resources.h"
#include "engine/routine/routine.h"
#include "engine/scene/lookup.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_anim_delete.h"
#include "game/dialogue/cs_anim_scale.h"
#include "game/dialogue/cs_item_alert.h"
#include "game/dialogue/cs_sfx.h"

namespace game {

namespace {

// Initialising this constant is what hooks reset_statics into the engine's reset, so obj_ref does
// not carry over a reset.
const bool registered = engine::statics::on_reset(&cs_alerter::reset_statics);

constexpr float wait_for_slot = 1.0f;  // seconds between looks at the pop-up slot

// Only the first five characters of an item id count here: "9010112" is treated as "90101".
std::string cut5(std::string s) {
    if (s.size() > 5) s.resize(5);
    return s;
}

void place(engine::object* o, engine::vec2 at, engine::vec2 size) {
    if (auto* rt = engine::component_on<engine::rect_transform>(o)) {
        rt->anchored_position = at;
        rt->size_delta = size;
    }
}

// Hides only the image on the pop-up object itself; the icon sits on the child gui_img, whose own
// image is not changed.
void clear_frame(engine::object& popup) {
    if (auto* img = popup.get<engine::image>()) {
        img->sprite.clear();
        img->set_alpha(0.0f);
    }
}

}  // namespace

void cs_alerter::reset_statics() { obj_ref.reset(); }

cs_alerter* cs_alerter::instance() {
    engine::object* o = obj_ref.get();
    return engine::component_on<cs_alerter>(o);
}

void cs_alerter::on_awake() {
    (void)registered;
    // The alerter that woke last is the one callers reach.
    obj_ref = engine::ref<engine::object>(&owner());
}

void cs_alerter::f_alert(std::string item_id, std::string kind) {
    start_routine(f_alrt(std::move(item_id), std::move(kind)));
}

void cs_alerter::f_scale(std::string item_id, engine::ref<engine::object> item_parent) {
    start_routine(f_scl(std::move(item_id), item_parent));
}

void cs_alerter::f_disappear(std::string item_id, engine::ref<engine::object> item_parent) {
    start_routine(f_disap(std::move(item_id), item_parent));
}

// Null for a kind without an icon of its own, "item" included; f_alrt then leaves the template's
// sprite in place.
const std::string* cs_alerter::stat_sprite(const std::string& kind) const {
    if (kind == "score") return &spr_score;
    if (kind == "grade") return &spr_grade;
    if (kind == "arts") return &spr_arts;
    if (kind == "science") return &spr_science;
    if (kind == "sports") return &spr_sports;
    if (kind == "cooking") return &spr_cooking;
    if (kind == "social") return &spr_social;
    if (kind == "fashion") return &spr_fashion;
    return nullptr;
}

engine::object* cs_alerter::spawn(engine::object& parent, float x, float y) {
    const engine::object* tpl = pf_item_alert.get();
    if (!tpl) {
        engine::log::warn("the alerter has no pop-up template");
        return nullptr;
    }
    engine::object* o = world().instantiate(*tpl, &parent);
    // place sets both position and size, so the copy's present size is passed back to keep it
    // unchanged.
    if (o)
        place(o, {x, y},
              o->get<engine::rect_transform>() ? o->get<engine::rect_transform>()->size_delta
                                               : engine::vec2(100.0f));
    return o;
}

// The strings are taken by value because the routine can suspend for seconds; references to the
// caller's strings could dangle by then.
engine::routine cs_alerter::f_alrt(std::string item_id, std::string kind) {
    item_id = cut5(std::move(item_id));
    // Items keep this 1, so they are placed like a gain.
    int amount = 1;
    if (kind != "item") {
        const auto parsed = engine::parse_int(item_id);
        if (!parsed) co_return;  // an amount that is not a whole number shows nothing
        amount = *parsed;
    }
    while (obj_item_alert) co_await engine::wait_seconds{wait_for_slot};

    // Worked out from the sign: 500 starts at y -300 and -500 at y 300, with zero counted among
    // the gains. Items are centred, while other kinds sit 144 to the left.
    const float x = kind == "item" ? 0.0f : -144.0f;
    const float y = amount >= 0 ? -300.0f : 300.0f;
    engine::object* popup = spawn(owner(), x, y);
    if (!popup) co_return;
    // Nothing suspends between the end of the wait and this line, so another waiting alert cannot
    // claim the slot in between.
    obj_item_alert = engine::ref<engine::object>(popup);
    auto& life = popup->add<cs_item_alert>();
    life.kind = kind;
    life.value = amount;

    engine::object* label = popup->find_child("gui_text");
    engine::object* icon = popup->find_child("gui_img");
    if (kind != "item") {
        if (auto* t = engine::component_on<engine::text>(label)) {
            // The named colours bring their own alpha, so the label's is saved and put back.
            const float a = t->colour.a;
            t->colour = amount > 0 ? engine::colour::yellow : engine::colour::white;
            t->colour.a = a;
            // The sign is dropped: -250 reads 250 in white, and 250 reads 250 in yellow. Widening
            // before the negation keeps the lowest int from overflowing.
            t->value = std::to_string(amount < 0 ? -static_cast<long long>(amount) : amount);
        }
        engine::set_active(label, true);
    } else {
        engine::set_active(label, false);
    }
    place(icon, {80.0f, 0.0f}, {224.0f, 224.0f});
    if (const std::string* spr = stat_sprite(kind))
        if (auto* img = engine::component_on<engine::image>(icon)) img->sprite = *spr;
    // Stat and money alerts end here; only a rise plays a sound, so zero and losses are silent.
    if (kind != "item") {
        if (amount > 0) cs_sfx::f_gui_sfx("sfx_prize");
        co_return;
    }

    // Replaces the larger icon layout set above, which was meant for the other kinds.
    place(icon, {-90.0f, 0.0f}, {160.0f, 160.0f});
    // The first three characters form the category, so "91002" gives "910"; ids of one or two
    // characters get "0". The order of the tests matters: "90101" plays sfx_cash even in tennis,
    // because the tennis sound is only for items not matched before it.
    const std::string category = item_id.size() <= 2 ? "0" : item_id.substr(0, 3);
    if (category == "910")
        cs_sfx::f_gui_sfx("sfx_sq");
    else if (item_id == "90900")
        cs_sfx::f_gui_sfx("sfx_camera");
    else if (item_id == "90101" || item_id == "90003")
        cs_sfx::f_gui_sfx("sfx_cash");
    else if (cs_main::vr == vr_tennis)
        cs_sfx::f_gui_sfx("sfx_beep3");
    else
        cs_sfx::f_gui_sfx("sfx_prize");
    // The icon goes over as a ref, not a raw pointer, since the pop-up may be destroyed during the
    // frame the loader waits.
    co_await load_item_sprite(engine::ref<engine::object>(icon), item_id);
}

engine::routine cs_alerter::f_scl(std::string item_id, engine::ref<engine::object> item_parent) {
    item_id = cut5(std::move(item_id));
    // The slot is emptied before the parent is checked, so even an early exit lets a waiting alert
    // go on.
    world().destroy(obj_item_alert);
    obj_item_alert.reset();
    if (!item_parent) co_return;
    engine::object* popup = spawn(*item_parent, 128.0f, -128.0f);
    if (!popup) co_return;
    obj_item_alert = engine::ref<engine::object>(popup);
    clear_frame(*popup);
    popup->add<cs_anim_delete>();
    engine::set_active(popup->find_child("gui_bubble"), false);
    engine::set_active(popup->find_child("gui_text"), false);
    co_await load_item_sprite(engine::ref<engine::object>(popup->find_child("gui_img")), item_id);
}

engine::routine cs_alerter::f_disap(std::string item_id, engine::ref<engine::object> item_parent) {
    item_id = cut5(std::move(item_id));
    // Plays before the checks, so the sound is heard even when the parent is gone and no icon
    // appears.
    cs_sfx::f_gui_sfx("sfx_prize");
    if (!item_parent) co_return;
    engine::object* popup = spawn(*item_parent, 64.0f, -64.0f);
    if (!popup) co_return;
    // This pop-up is not stored in obj_item_alert, so it can show beside an alert and does not
    // hold up the queue.
    popup->add<cs_anim_scale>();
    clear_frame(*popup);
    engine::set_active(popup->find_child("gui_bubble"), false);
    engine::set_active(popup->find_child("gui_text"), false);
    co_await load_item_sprite(engine::ref<engine::object>(popup->find_child("gui_img")), item_id);
}

engine::routine load_item_sprite(engine::ref<engine::object> image, std::string uid) {
    // Sprites are read by the renderer; here we only wait the frame an asynchronous load takes
    // and keep the template's icon when the file is not there.
    co_await engine::next_frame{};
    const std::string path = "item/i" + uid;
    // The uid becomes part of a file path, so the path is checked before any file is looked for.
    if (!engine::resources::is_safe_path(path)) co_return;
    if (!engine::resources::locate(path, {".png", ".jpg"})) co_return;
    // The component is looked up only now, after the wait, and the sprite is stored as the path
    // without its extension.
    if (auto* img = engine::component_on<engine::image>(image)) img->sprite = path;
}

}  // namespace game
