#pragma once
// Whether a component has put itself on the render system's lists. A copy (a clone) starts
// unregistered and registers itself when it is enabled.
namespace engine {

struct registration {
    bool on = false;
    registration() = default;
    registration(const registration&) {}
    registration& operator=(const registration&) { return *this; }
};

}  // namespace engine
