// The joystick as the game reads it, driven by SDL's virtual joysticks:
// axis scale, game controller and raw joystick layouts, plugging in and out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/platform.h"
#include "platform/sdl/sdl_joystick.h"
#include "platform/sdl/sdl_platform.h"
#include "support/fixtures.h"

namespace {

TEST(PlatformJoystick, FullTravelIsExactlyAHundredAndThreeQuartersIsNotPastTheThreshold) {
    struct AxisCase {
        int16_t raw;
        int32_t scaled;
    };
    const AxisCase cases[] = {
        {-32768, -100}, {32767, 100}, {0, 0},
        {-24576, -75},  // three quarters left: not yet "left" (below -75)
        {-24904, -76},  // just past it
        {24576, 75},    {24903, 76}, {-1, 0}, {1, 0},
    };
    for (const AxisCase& c : cases) EXPECT_EQ(scale_axis(c.raw), c.scaled) << c.raw;
}

// A platform with no window, whose joystick subsystems run under the dummy video driver.
class VirtualJoystick : public ::testing::Test {
protected:
    void SetUp() override {
        set_environment("SDL_VIDEODRIVER", "dummy");
        platform = make_sdl_platform();
        if (platform->open_joystick()) GTEST_SKIP() << "a real joystick is attached";
    }
    void TearDown() override {
        if (device != nullptr) SDL_JoystickClose(device);
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        platform.reset();
    }

    // Plugs in a virtual device and keeps a handle to move its controls.
    void plug_in(SDL_JoystickType type, int axes, int buttons, int hats) {
        index = SDL_JoystickAttachVirtual(type, axes, buttons, hats);
        ASSERT_GE(index, 0) << SDL_GetError();
        device = SDL_JoystickOpen(index);
        ASSERT_NE(device, nullptr) << SDL_GetError();
    }
    void pull_out() {
        SDL_JoystickClose(device);
        device = nullptr;
        SDL_JoystickDetachVirtual(index);
        index = -1;
    }
    // One pass of the main loop: the messages, then the game's read.
    bool read(JoystickState& state) {
        EXPECT_TRUE(platform->drain_messages());
        return platform->read_joystick(state);
    }

    std::unique_ptr<Platform> platform;
    int index = -1;
    SDL_Joystick* device = nullptr;
};

// SDL's virtual game controller: buttons 0-14 are a, b, x, y, back, guide,
// start, the sticks, the shoulders and the d-pad (11-14); axes 0-5 are the
// sticks and the triggers.
TEST_F(VirtualJoystick, GameControllerUsesLeftStickDpadFaceButtonsAndTriggers) {
    plug_in(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    JoystickState state;
    ASSERT_TRUE(read(state));
    EXPECT_EQ(state.x, 0);
    EXPECT_EQ(state.y, 0);

    SDL_JoystickSetVirtualAxis(device, 0, -32768);  // left stick fully left
    SDL_JoystickSetVirtualAxis(device, 1, 32767);   // and fully down
    SDL_JoystickSetVirtualButton(device, 2, 1);     // X
    SDL_JoystickSetVirtualButton(device, 6, 1);     // start
    SDL_JoystickSetVirtualAxis(device, 4, 32767);   // left trigger
    ASSERT_TRUE(read(state));
    EXPECT_EQ(state.x, -100);
    EXPECT_EQ(state.y, 100);
    for (int button = 0; button < 32; ++button) {
        const bool held = button == 2 || button == 6 || button == 17;
        EXPECT_EQ(state.buttons[button], held ? 0x80 : 0) << "button " << button;
    }

    // The d-pad is the stick too, and wins while pushed.
    SDL_JoystickSetVirtualButton(device, 14, 1);  // d-pad right
    SDL_JoystickSetVirtualButton(device, 11, 1);  // d-pad up
    ASSERT_TRUE(read(state));
    EXPECT_EQ(state.x, 100);
    EXPECT_EQ(state.y, -100);
}

TEST_F(VirtualJoystick, UnknownJoystickUsesRawAxesButtonsAndTheFirstHat) {
    plug_in(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 1);
    JoystickState state;
    SDL_JoystickSetVirtualAxis(device, 0, 32767);
    SDL_JoystickSetVirtualAxis(device, 1, -24576);
    SDL_JoystickSetVirtualButton(device, 3, 1);
    ASSERT_TRUE(read(state));
    EXPECT_EQ(state.x, 100);
    EXPECT_EQ(state.y, -75);
    EXPECT_EQ(state.buttons[3], 0x80);
    EXPECT_EQ(state.buttons[0], 0);

    SDL_JoystickSetVirtualAxis(device, 0, 0);
    SDL_JoystickSetVirtualHat(device, 0, SDL_HAT_LEFTDOWN);
    ASSERT_TRUE(read(state));
    EXPECT_EQ(state.x, -100);
    EXPECT_EQ(state.y, 100);
}

TEST_F(VirtualJoystick, PluggedInLateIsPickedUpAndPulledOutLeavesNoData) {
    JoystickState state;
    EXPECT_FALSE(read(state));

    plug_in(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    SDL_JoystickSetVirtualButton(device, 0, 1);
    ASSERT_TRUE(read(state));
    EXPECT_EQ(state.buttons[0], 0x80);

    pull_out();
    EXPECT_FALSE(read(state));
    EXPECT_FALSE(read(state));

    // Back in again, with nothing held from before.
    plug_in(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 2, 0);
    ASSERT_TRUE(read(state));
    EXPECT_EQ(state.buttons[0], 0);

    // Once the game lets go of the joystick, a new one is not taken.
    platform->close_joystick();
    pull_out();
    plug_in(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 2, 0);
    EXPECT_FALSE(read(state));
}

}  // namespace
