#pragma once
// The single message box, and the only way the game shows text. It looks up interface texts
// (cs_main.xml_system) and spoken lines (cs_main.xml_message) in the chosen language, shows
// lines and notices with their speaker, the yes/no and notice panel, the event panel and the
// banner, and confirms by the interface state. Other components call the static entry points,
// which find the box through obj_ref.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "game/dialogue/runtime_ptr.h"

namespace game {

class cs_message : public engine::component {
public:
    static inline engine::ref<engine::object> obj_ref;
    static void reset_statics();

    std::string xpath_lang;
    std::string load_name;
    std::string load_emotion;
    int gui_cooldown = 0;  // physics steps
    engine::ref<engine::object> gui_skillreq;
    engine::ref<engine::object> gui_req;
    engine::ref<engine::object> gui_announce;
    engine::ref<engine::object> mess_text, mess_name, mess_choice1, mess_choice2, mess_wait,
        mess_separator, mess_back;
    bool gui_skill_active = false;
    pugi::xml_node current_node;
    std::string date_step = "load";
    int a_counter = 0;
    int active_choice = 0;
    float tempscore = 0.0f;
    float separator_y_target = -244.0f;
    float wait_target = 0.0f;
    engine::ref<engine::object> obj_player, obj_chara, obj_pillow;
    std::vector<std::string> xml_talk_array;
    int xml_talk_count = 0;
    // The confession's lines once it has started; empty (not started) until then.
    std::optional<std::vector<pugi::xml_node>> xml_confession_array;
    int xml_confession_step = 0;

    void on_awake() override;
    void on_fixed_update() override;

    // Entry points for every other component.
    static std::string f_gui_string(std::string_view key);
    static std::string f_gui_string(std::string_view key, std::string_view option);
    static void f_gui_message(std::string_view key);
    static void f_gui_message(std::string_view key, std::string_view option);
    static void f_gui_req(std::string_view key, int kind);
    static void f_gui_req(std::string_view key, int kind, std::string_view option);
    static void f_event_req(std::string_view ev_kind, int st_req, const char* skill1,
                            const char* skill2, const char* skill3);
    static void f_gui_announce(std::string_view key, int kind);

    void f_activate();
    std::string f_lang_string(std::string_view id, const std::string* option);
    void f_message(std::string_view mess, const std::string* option);
    static std::string f_gender_replace(std::string text);
    void f_req(std::string_view mess, int kind, const std::string* option);
    void f_event(std::string_view ev_kind, int st_req, const char* skill1, const char* skill2,
                 const char* skill3);
    void f_announce(std::string_view mess, int kind);
    void f_message_confirm();
    void f_choice1();
    void f_choice2();

    // The steps of the date talk, the invitation and the confession (cs_message_date.cpp).
    void f_step_choice();
    void f_step_next();
    void f_step_reply();
    void f_confession();

    // Replaces every "[[]]" with the option in yellow.
    static std::string insert_option(std::string text, std::string_view option);

    // Builds for iOS swap one product word in every text.
    static inline bool ios_build = false;

private:
    static cs_message* box();
    static std::string lookup_string(std::string_view id, const std::string* option,
                                     std::string* level_out);
    void choose(int line);

    // Date talk and ending confession
public:
    // A date at cs_main::date_spot (her place is cs_main::walk_spot), or in the Ferris-wheel
    // seat cs_main::bench_spot.
    void f_date_begin();
    void f_date_fw();
    // Waits for the companion to reach her place, then starts the talk or ends the date.
    engine::routine f_wait_chara();
    void f_date_start();
    // The topic documents of the date, at most ten, shuffled, then the favourite-food question.
    void f_talk_array();
    // Moves every item off its place (one single cycle).
    static std::vector<std::string>& f_array_shuffle(std::vector<std::string>& list);
    void f_step_load(const std::string& id);
    // A random item of the topic document into current_node; false when the document has none.
    bool f_step_xml(const std::string& id);
    // The favourite-food question into current_node; false when it is not asked.
    bool f_food_guess();
    void f_date_end();
    // Releases the partner, the pillow and the spot; the close step runs it too.
    void f_date_clear();
    void f_mess_hide();
    // The invitation of the townsgirl on cs_main::interact_spot, and her answer.
    void f_date_invite();
    void f_date_decide();

private:
    // The document of the current date step; current_node points into it. Not shared by copies.
    runtime_ptr<pugi::xml_document> step_doc_;
    // Counts dates begun and released, so a wait left over from a broken-off date does nothing.
    int date_run_ = 0;
    void show_her_name();
    void set_face(engine::object* who, const std::string& emotion, std::size_t talk_length);
};

}  // namespace game
