// A scripted finger in a windowed run: the window's event pump passes on its own fingers and
// leaves the script's pointer held, so hold and drag act as they do headless.

#include "engine/input/input.h"
#include "engine/platform/sdl_events.h"
#include "tests/support/scoped_context.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace nm::test {
namespace {

class WindowInput : public ::testing::Test {
protected:
    WindowInput() { SDL_Init(SDL_INIT_EVENTS); }
    ~WindowInput() override { SDL_Quit(); }

    // One frame of the windowed loop: events in, then the frame's edges end.
    void frame() {
        (void)pump_.pump();
        const Pointer* p = Input::pointer(kPrimaryPointer);
        ASSERT_NE(p, nullptr) << "the pump lifted the scripted finger";
        frames_.push_back(*p);
        Input::end_frame();
    }

    static void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    ScopedContext context_;
    SdlEventPump pump_;
    std::vector<Pointer> frames_;
};

TEST_F(WindowInput, AScriptedFingerStaysDownAcrossFrames) {
    // drag: down, then a move before each frame.
    Input::set_pointer(kPrimaryPointer, {100, 100}, true);
    ASSERT_NE(Input::pointer(kPrimaryPointer), nullptr);
    frame();
    for (int i = 1; i <= 3; ++i) {
        Input::set_pointer(kPrimaryPointer, {100.0f + 10.0f * float(i), 100}, true);
        ASSERT_NE(Input::pointer(kPrimaryPointer), nullptr);
        frame();
    }
    ASSERT_EQ(frames_.size(), 4U);
    EXPECT_TRUE(frames_[0].went_down);
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        EXPECT_TRUE(frames_[i].held) << "frame " << i;
        EXPECT_FALSE(frames_[i].went_up) << "frame " << i;
    }
    EXPECT_EQ(frames_[3].delta, Vec2(10, 0));
    EXPECT_EQ(frames_[3].position, Vec2(130, 100));
    // hold: nothing moves, and the finger is still down frames later.
    frame();
    frame();
    EXPECT_TRUE(Input::get_pointer(kPrimaryPointer));
}

TEST_F(WindowInput, ARealFingerComesAndGoesBesideTheScriptedOne) {
    Input::set_pointer(kPrimaryPointer, {100, 100}, true);
    constexpr SDL_FingerID kReal = 3;
    finger(SDL_FINGERDOWN, kReal, 0.5f, 0.25f);
    frame();
    ASSERT_NE(Input::pointer(int(kReal)), nullptr);
    EXPECT_TRUE(Input::pointer(int(kReal))->held);
    finger(SDL_FINGERMOTION, kReal, 0.75f, 0.25f);
    (void)pump_.pump();
    EXPECT_TRUE(Input::pointer(int(kReal))->held);
    Input::end_frame();
    finger(SDL_FINGERUP, kReal, 0.75f, 0.25f);
    (void)pump_.pump();
    ASSERT_NE(Input::pointer(int(kReal)), nullptr);
    EXPECT_TRUE(Input::pointer(int(kReal))->went_up);
    EXPECT_TRUE(Input::get_pointer(kPrimaryPointer)) << "the script's finger stays down";
    Input::end_frame();
    frame();
    EXPECT_EQ(Input::pointer(int(kReal)), nullptr);
    EXPECT_TRUE(Input::get_pointer(kPrimaryPointer));
}

TEST_F(WindowInput, PressesAreToldApartFromMovesAndLifts) {
    // What takes a demo over: a key, a mouse button, a finger or a pad button going down.
    auto pressed_by = [this](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.button.which = 0; // the mouse itself, not a touch standing in for it
        e.button.button = SDL_BUTTON_LEFT;
        e.key.keysym.scancode = SDL_SCANCODE_W;
        EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        const bool pressed = pump_.pump().pressed;
        Input::end_frame();
        return pressed;
    };
    for (const Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_MOUSEBUTTONDOWN),
                              Uint32(SDL_FINGERDOWN), Uint32(SDL_CONTROLLERBUTTONDOWN)}) {
        EXPECT_TRUE(pressed_by(type)) << type;
    }
    for (const Uint32 type : {Uint32(SDL_KEYUP), Uint32(SDL_MOUSEBUTTONUP), Uint32(SDL_MOUSEMOTION),
                              Uint32(SDL_FINGERUP)}) {
        EXPECT_FALSE(pressed_by(type)) << type;
    }
    EXPECT_FALSE(pump_.pump().pressed) << "a frame with no events";
}

} // namespace
} // namespace nm::test
