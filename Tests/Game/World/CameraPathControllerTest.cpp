// CameraPathController: the frame-by-frame walk through its nodes, the dwell once the view has
// arrived, the release of the forcing variables and the destroy flag.
#include "Game/World/CameraPathController.h"

#include "Common/ComponentFixture.h"
#include "Common/Graphics/RecordingRenderer.h"
#include "Game/Level/GameObjectJson.h"
#include "Game/World/Camera.h"
#include "Utility/ConVar.h"

#include <gtest/gtest.h>

using Engine::CameraPathController;

namespace
{
    class CameraPathControllerTest : public TestSupport::ComponentFixture
    {
    protected:
        void TearDown() override
        {
            Camera::OnLevelLoad();
            ComponentFixture::TearDown();
        }
        std::string Center() const { return Camera::ForceCenterVar().GetValue(); }
        std::string Zoom() const { return Camera::ForceZoomVar().GetValue(); }

        TestSupport::GlobalRecordingRenderer renderer;
    };

    void Step(CameraPathController& path, float seconds)
    {
        path.HandleEvent(Engine::ValueEvent(Engine::Events::LogicUpdate, seconds));
    }
} // namespace

TEST_F(CameraPathControllerTest, WalksItsNodesFrameByFrame)
{
    const std::uint64_t id = Engine::CreateGameObject();
    CameraPathController& path = Attach<CameraPathController>(id);
    path.Nodes = {{{0, 0, 1}, 2.0f}, {{500, 200, 1.5f}, 0.0f}};
    renderer.Camera = {300, 300};

    Step(path, 0.5f); // frame 1 loads node 0's dwell only
    EXPECT_EQ(path.CurrentIndex, 0);
    EXPECT_EQ(path.Timer, 2.0f);
    EXPECT_TRUE(Center().empty());

    Step(path, 0.5f); // node 0 applied; the view is far away, so no dwell yet
    EXPECT_EQ(Center(), "0 0");
    EXPECT_EQ(Zoom(), "1");
    EXPECT_EQ(Camera::ForceCenterVar().GetValues(), glm::vec4(0));
    EXPECT_EQ(path.Timer, 2.0f);

    renderer.Camera = {0.3f, 0.3f}; // within 0.5 (position and zoom together)
    for (int i = 0; i < 3; ++i)
        Step(path, 0.5f);
    EXPECT_EQ(path.CurrentIndex, 0);
    EXPECT_EQ(path.Timer, 0.5f);
    Step(path, 0.5f); // the dwell runs out: node 1 becomes current
    EXPECT_EQ(path.CurrentIndex, 1);

    Step(path, 0.5f); // node 1 (no dwell) is applied for exactly one frame
    EXPECT_EQ(Center(), "500 200");
    EXPECT_EQ(Zoom(), "1.5");
    EXPECT_EQ(Camera::ForceZoomVar().GetValues().x, 1.5f);
    EXPECT_EQ(path.CurrentIndex, 2);
    EXPECT_FALSE(Engine::GetGameObject(id).GetDestroyFlag());

    Step(path, 0.5f); // past the end: released, owner marked
    EXPECT_TRUE(Center().empty());
    EXPECT_TRUE(Zoom().empty());
    EXPECT_TRUE(Engine::GetGameObject(id).GetDestroyFlag());
}

TEST_F(CameraPathControllerTest, KeptControllerReleasesTheCameraOnce)
{
    CameraPathController& path = Attach<CameraPathController>(Engine::CreateGameObject());
    path.DestroyWhenComplete = false;
    path.Nodes = {{{1, 2, 1}, 0.0f}};
    for (int i = 0; i < 3; ++i)
        Step(path, 0.1f);
    EXPECT_TRUE(Center().empty());
    // Something else forces the camera afterwards; the finished path leaves it alone.
    Camera::ForceCenterVar().Set("7 8");
    Step(path, 0.1f);
    EXPECT_EQ(Center(), "7 8");
    EXPECT_FALSE(Engine::GetGameObject(path.GetOwner()).GetDestroyFlag());
}

TEST_F(CameraPathControllerTest, WithoutNodesItNeverTouchesTheCamera)
{
    CameraPathController& path = Attach<CameraPathController>(Engine::CreateGameObject());
    Camera::ForceCenterVar().Set("3 4");
    for (int i = 0; i < 5; ++i)
        Step(path, 0.1f);
    EXPECT_EQ(Center(), "3 4");
    EXPECT_EQ(path.CurrentIndex, -1);
    EXPECT_FALSE(Engine::GetGameObject(path.GetOwner()).GetDestroyFlag());
}

TEST_F(CameraPathControllerTest, LevelFileControllerStaysWhereACodeControllerGoes)
{
    // A level file without "DestroyWhenComplete" (and any value but the literal true) keeps the
    // object once the path is done; a controller made in code removes it.
    struct Case
    {
        const char* flag;
        bool destroyed;
    };
    for (const Case c : {Case{"", false}, Case{R"("DestroyWhenComplete": "true", )", false},
                         Case{R"("DestroyWhenComplete": true, )", true}})
    {
        SCOPED_TRACE(c.flag);
        const std::string level = std::string(R"({"GameObjects": [{"Name": "path", "CameraPathController": {)") +
                                  c.flag + R"("Nodes": [{"Position": [1, 2, 1]}]}}]})";
        const std::vector<std::uint64_t> ids = Serialization::ReadGameObjectsFromString(level, "test level");
        ASSERT_EQ(ids.size(), 1u);
        auto* path = Engine::GetGameObject(ids[0]).GetComponent<CameraPathController>();
        ASSERT_NE(path, nullptr);
        for (int i = 0; i < 3; ++i)
            Step(*path, 0.1f);
        EXPECT_EQ(Engine::GetGameObject(ids[0]).GetDestroyFlag(), c.destroyed);
    }

    CameraPathController& made = Attach<CameraPathController>(Engine::CreateGameObject());
    EXPECT_TRUE(made.DestroyWhenComplete);
    made.Nodes = {{{1, 2, 1}, 0.0f}};
    for (int i = 0; i < 3; ++i)
        Step(made, 0.1f);
    EXPECT_TRUE(Engine::GetGameObject(made.GetOwner()).GetDestroyFlag());
}
