#pragma once
// Timed input replay, so a run can be reproduced: a text file of lines
//   <seconds> <action> <arguments...>
// read in order, each line delivered on the first frame whose game time has reached it.
// Actions:
//   key <name> down|up     a key by its input name ("e", "space", "mouse 0" is written mouse_0
//                          or "mouse 0" in quotes)
//   press <name>           down on that frame, up on the next
//   axis <name> <value>    an axis ("Horizontal", "Mouse ScrollWheel" in quotes) held at a value
//   mouse <x> <y>          the pointer to pixels (origin bottom left)
//   tap <x> <y>            a touch down there and up on the next frame
//   screenshot <file>      writes the screen as PNG at that frame
//   quit                   ends the run
// Blank lines and lines starting with # are skipped; a bad line is logged and skipped.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine::platform {

struct script_step {
    double time = 0.0;  // seconds of game time
    std::string action;
    std::vector<std::string> args;
    int line = 0;
};

class input_script {
public:
    static std::optional<input_script> read(const std::filesystem::path& file);
    static input_script parse(const std::string& text, const std::string& source);

    // Delivers every step due by `game_time`. Screenshots and quit go to the callbacks.
    void deliver(double game_time, const std::function<void(const std::string&)>& screenshot,
                 const std::function<void()>& quit);
    bool finished() const { return next_ >= steps_.size() && releases_.empty(); }
    const std::vector<script_step>& steps() const { return steps_; }

private:
    std::vector<script_step> steps_;
    std::size_t next_ = 0;
    std::vector<std::string> releases_;  // keys to let go of on the next frame
    std::vector<int> lift_touches_;
};

}  // namespace engine::platform
