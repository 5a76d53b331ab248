#pragma once
// Registers the UI components (canvas, scaler, rect transform, images, texts, button, input
// field, canvas group, 3D text) and the on-screen joystick with the type registry.
namespace engine {
class type_registry;
void register_ui_types(type_registry& registry);
}  // namespace engine
