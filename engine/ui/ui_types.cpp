/*
 * Describes each UI component to the type registry as a name with a list of named members, so that
 * code holding only the strings can reach the fields and methods. It is one chain of calls per
 * type, and nothing is created or laid out here. The strings are separate from the C++
 * identifiers, so a member can be renamed without changing its registered name, and several of
 * them already differ.
 */
#include "engine/ui/ui_types.h"

#include "engine/scene/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/colour_field.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/input_field.h"
#include "engine/ui/onscreen_joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

void register_ui_types(type_registry& r) {
    r.add<canvas>("canvas")
        .field("render_mode", &canvas::render_mode)
        .field("sort_order", &canvas::sort_order)
        .field("pixel_perfect", &canvas::pixel_perfect);
    r.add<canvas_scaler>("canvas_scaler")
        .field("ui_scale_mode", &canvas_scaler::ui_scale_mode)
        .field("scale_factor", &canvas_scaler::scale_factor)
        .field("reference_resolution", &canvas_scaler::reference_resolution)
        .field("screen_match_mode", &canvas_scaler::screen_match_mode)
        .field("match_width_or_height", &canvas_scaler::match_width_or_height);
    // These five fields are the ones the UI layout copies and compares, so a value written
    // straight into one of them is noticed at the next layout check without a call to
    // note_change().
    r.add<rect_transform>("rect_transform")
        .field("anchor_min", &rect_transform::anchor_min)
        .field("anchor_max", &rect_transform::anchor_max)
        .field("pivot", &rect_transform::pivot)
        .field("anchored_position", &rect_transform::anchored_position)
        .field("size_delta", &rect_transform::size_delta);
    // All four values are compared in the same way while the group is enabled.
    r.add<canvas_group>("canvas_group")
        .field("alpha", &canvas_group::alpha)
        .field("interactable", &canvas_group::interactable)
        .field("blocks_raycasts", &canvas_group::blocks_raycasts)
        .field("ignore_parent_groups", &canvas_group::ignore_parent_groups);
    // The value type is spelled out for colour and raycast_target. In C++ a pointer to an
    // inherited member has the type of the class that declares it, so &image::colour need not be a
    // pointer to a member of image itself.
    r.add<image>("image")
        .field<colour>("colour", &image::colour)
        .field<bool>("raycast_target", &image::raycast_target)
        .field("sprite", &image::sprite)
        .field("type", &image::type)
        .field("fill_amount", &image::fill_amount)
        .field("preserve_aspect", &image::preserve_aspect);
    r.add<raw_image>("raw_image")
        .field<colour>("colour", &raw_image::colour)
        .field<bool>("raycast_target", &raw_image::raycast_target)
        .field("texture", &raw_image::texture)
        .field("uv_rect", &raw_image::uv_rect);
    // The string shown is registered as "text" although the member is called value; text_3d and
    // input_field do the same.
    r.add<text>("text")
        .field<colour>("colour", &text::colour)
        .field<bool>("raycast_target", &text::raycast_target)
        .field("text", &text::value)
        .field("font", &text::font)
        .field("font_size", &text::font_size)
        .field("alignment", &text::alignment)
        .field("rich_text", &text::rich_text)
        .field("line_spacing", &text::line_spacing);
    r.add<text_3d>("text_3d")
        .field("text", &text_3d::value)
        .field("font", &text_3d::font)
        .field("font_size", &text_3d::font_size)
        .field("character_size", &text_3d::character_size)
        .field("anchor", &text_3d::anchor)
        .field("alignment", &text_3d::alignment)
        .field("colour", &text_3d::colour)
        .field("rich_text", &text_3d::rich_text)
        .field("line_spacing", &text_3d::line_spacing);
    // on_click is registered as data and click as a callable method, so the two names lead to
    // different kinds of entry.
    r.add<button>("button")
        .field("interactable", &button::interactable)
        .field("on_click", &button::on_click)
        .method("click", &button::click);
    r.add<input_field>("input_field")
        .field("text", &input_field::value)
        .field("character_limit", &input_field::character_limit)
        .field("interactable", &input_field::interactable)
        .field("text_component", &input_field::text_component)
        .field("placeholder", &input_field::placeholder)
        .field("on_end_edit", &input_field::on_end_edit)
        .method("activate", &input_field::activate)
        .method("deactivate", &input_field::deactivate);
    // The registered names drop the on_ prefix and the _calls suffix. The members need that suffix
    // to stay distinct from the component hooks such as on_pointer_down.
    r.add<event_trigger>("event_trigger")
        .field("pointer_down", &event_trigger::on_pointer_down_calls)
        .field("pointer_up", &event_trigger::on_pointer_up_calls)
        .field("pointer_enter", &event_trigger::on_pointer_enter_calls)
        .field("pointer_exit", &event_trigger::on_pointer_exit_calls)
        .field("pointer_click", &event_trigger::on_pointer_click_calls);
    r.add<onscreen_joystick>("onscreen_joystick")
        .field("movement_range", &onscreen_joystick::movement_range)
        .field("axes_to_use", &onscreen_joystick::axes_to_use)
        .field("horizontal_axis", &onscreen_joystick::horizontal_axis)
        .field("vertical_axis", &onscreen_joystick::vertical_axis);
}

}  // namespace engine
