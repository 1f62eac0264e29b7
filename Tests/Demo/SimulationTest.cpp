// The steered object: the keys it reads before every tick and how a tick moves it.
#include "Demo/BuildConfiguration.h"
#include "Engine/Platform/DemoApp.h"
#include "Simulator/Win32/SystemInput.h"
#include "Tests/Engine/MachineFixture.h"

#include <windows.h>

#include <bit>

namespace {

class Simulation : public MachineFixture {
protected:
    void SetUp() override { StartMachine({}); }
    void Key(int virtualKey, bool down) { Win32::DeliverKey(Session().Win32(), virtualKey, down); }
    Vector3 VelocityFor(std::initializer_list<int> keys)
    {
        for (int key : keys)
            Key(key, true);
        app.ReadInput();
        for (int key : keys)
            Key(key, false);
        app.ReadInput(); // take the "pressed since the last query" bits, so cases do not mix
        Vector3 velocity = app.SteeredObject.Velocity;
        return velocity;
    }
    DemoApp app;
};

TEST_F(Simulation, ArrowKeysSetTheVelocity)
{
    const float step = TickStep;
    struct Case {
        std::initializer_list<int> Keys;
        Vector3 Velocity;
    };
    const Case cases[] = {
        {{}, {0, 0, 0}},
        {{VK_LEFT, VK_RIGHT}, {0, 0, 0}},
        {{VK_UP, VK_DOWN}, {0, 0, 0}},
        {{VK_LEFT, VK_UP}, {-step, step, 0}},
        {{VK_RIGHT, VK_DOWN}, {step, -step, 0}},
    };
    for (const Case& c : cases) {
        for (int key : c.Keys)
            Key(key, true);
        app.ReadInput();
        Vector3 velocity = app.SteeredObject.Velocity;
        EXPECT_EQ(velocity.x, c.Velocity.x);
        EXPECT_EQ(velocity.y, c.Velocity.y);
        EXPECT_EQ(velocity.z, 0.0f);
        for (int key : c.Keys)
            Key(key, false);
        app.ReadInput();
    }
}

TEST_F(Simulation, AKeyTappedBetweenTwoTicksStillCounts)
{
    Key(VK_RIGHT, true);
    Key(VK_RIGHT, false);
    app.ReadInput();
    EXPECT_EQ(app.SteeredObject.Velocity.x, TickStep);
    app.ReadInput();
    EXPECT_EQ(app.SteeredObject.Velocity.x, 0.0f);
}

TEST_F(Simulation, TicksAddTheVelocityAndKeepThePreviousPosition)
{
    Key(VK_RIGHT, true);
    float sum = 0.0f;
    float previous = 0.0f;
    for (int n = 0; n < 100; ++n) {
        app.ReadInput();
        app.Tick();
        previous = sum;
        sum += TickStep;
    }
    EXPECT_EQ(app.SteeredObject.Position.x, sum);
    EXPECT_EQ(app.SteeredObject.PreviousPosition.x, previous);
    EXPECT_EQ(app.SteeredObject.Position.y, 0.0f);
    EXPECT_EQ(app.SteeredObject.Position.z, 0.0f);
    // Releasing the key stops the object at the next tick.
    Key(VK_RIGHT, false);
    app.ReadInput();
    app.ReadInput();
    app.Tick();
    EXPECT_EQ(app.SteeredObject.Position.x, sum);
    EXPECT_EQ(app.SteeredObject.PreviousPosition.x, sum);
}

TEST_F(Simulation, EscapeAsksToQuitAndTheTickStillRuns)
{
    Key(VK_ESCAPE, true);
    Key(VK_RIGHT, true);
    app.ReadInput();
    app.Tick();
    EXPECT_EQ(app.SteeredObject.Position.x, TickStep);
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 0u);
}

TEST_F(Simulation, TheLeadTimeIsTenMilliseconds)
{
    EXPECT_EQ(app.GetLeadTime(), 10.0);
    EXPECT_EQ(app.GetTickPeriod(), TickPeriodMs);
}

} // namespace
