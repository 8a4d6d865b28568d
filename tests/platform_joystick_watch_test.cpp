// The setup tool's view of the controller: the game's own reading, without a
// window, with the game's codes for what is held.
#include <gtest/gtest.h>

#include <SDL.h>

#include "input/input.h"
#include "platform/sdl/sdl_joystick_watch.h"

namespace {

TEST(PlatformJoystickWatch, AControllerPluggedInIsReadAsTheGameReadsIt) {
    JoystickWatch* watch = start_joystick_watch();
    ASSERT_NE(watch, nullptr) << SDL_GetError();
    JoystickState state;
    if (read_joystick_watch(*watch, state)) {
        stop_joystick_watch(watch);
        GTEST_SKIP() << "a real joystick is attached";
    }
    EXPECT_EQ(joystick_watch_name(*watch), "");

    // SDL's virtual game controller: button 1 is b, axis 0 the left stick's x.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* device = SDL_JoystickOpen(index);
    ASSERT_NE(device, nullptr);
    SDL_JoystickSetVirtualButton(device, 1, 1);
    SDL_JoystickSetVirtualAxis(device, 0, -32768);
    ASSERT_TRUE(read_joystick_watch(*watch, state));
    EXPECT_NE(joystick_watch_name(*watch), "");
    EXPECT_EQ(joystick_contribution(state, 1), 128u);
    EXPECT_EQ(joystick_contribution(state, 0), 0u);
    EXPECT_EQ(joystick_contribution(state, 43), 1u);  // stick left
    EXPECT_EQ(joystick_contribution(state, 44), 0u);

    SDL_JoystickClose(device);
    SDL_JoystickDetachVirtual(index);
    EXPECT_FALSE(read_joystick_watch(*watch, state));
    stop_joystick_watch(watch);
}

TEST(PlatformJoystickWatch, ControllerButtonsAreNamedInTheGamesOrder) {
    EXPECT_EQ(controller_button_name(0), "a");
    EXPECT_EQ(controller_button_name(1), "b");
    EXPECT_EQ(controller_button_name(3), "y");
    EXPECT_EQ(controller_button_name(17), "lefttrigger");
    EXPECT_EQ(controller_button_name(18), "righttrigger");
    EXPECT_EQ(controller_button_name(19), "");
    EXPECT_EQ(controller_button_name(-1), "");
}

}  // namespace
