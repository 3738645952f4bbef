#pragma once
// A running game with the interface: a scene written from JSON, the frame loop with the
// UiSystem, and input edges cleared after every frame as the program does.

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/core/core_test_support.h"
#include "tests/support/scoped_context.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace nm::test {

class InputFrame final : public Subsystem {
public:
    void end_frame(double /*unscaled_time*/) override { Input::end_frame(); }
};

class UiFixture : public ::testing::Test {
protected:
    UiFixture() { journal().clear(); }

    // Loads the scene made of these objects (a JSON list).
    void load(const std::string& objects) {
        runtime_ = std::make_unique<Runtime>(
            folder_.catalogue({R"({"name": "ui", "objects": )" + objects + "}"}));
        runtime_->add_subsystem(ui_);
        runtime_->add_subsystem(input_frame_);
        runtime_->load_scene_now(0);
        frame(); // awake and start
    }
    void frame() { runtime_->frame(1.0 / 60.0); }
    Scene& scene() { return runtime_->scene(); }
    Object& object(const std::string& name) {
        Object* o = scene().find_any(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    template <class T> T& element(const std::string& name) {
        T* t = object(name).get_component<T>();
        EXPECT_NE(t, nullptr) << name;
        return *t;
    }
    Vec2 centre(const std::string& name) { return element<UiElement>(name).screen_rect().center(); }

    ScopedContext context_;
    ScratchFolder folder_;
    UiSystem ui_; // outlives the runtime, which tells it of the last unload
    InputFrame input_frame_;
    std::unique_ptr<Runtime> runtime_;
};

// Writes "label.down#id", "label.up#id", "label.click#id" into the journal; handlers too.
class Probe : public Behaviour {
public:
    std::string label = "probe";
    Vec2 last_position{0.0f};
    Object* last_target = nullptr;
    int hits = 0;
    int last_arg = 0;
    bool held_flag = false;

    void on_pointer_down(const PointerEvent& e) override { note("down", e); }
    void on_pointer_up(const PointerEvent& e) override { note("up", e); }
    void on_pointer_click(const PointerEvent& e) override { note("click", e); }
    // The game's held-button convention: a handler sets the flag, the primary pointer's release
    // anywhere clears it.
    void update() override {
        if (Ui::primary_pointer_went_up()) {
            held_flag = false;
        }
    }
    void hit() {
        ++hits;
        journal().push_back(label + ".hit");
    }
    void hit_with(int arg) {
        ++hits;
        last_arg = arg;
        journal().push_back(label + ".hit" + std::to_string(arg));
    }
    void hold() { held_flag = true; }

private:
    void note(const std::string& what, const PointerEvent& e) {
        last_position = e.position;
        last_target = e.target;
        journal().push_back(label + "." + what + "#" + std::to_string(e.pointer_id));
    }
};

} // namespace nm::test
