// The UI element tree and the UI component: named children, deep copies, the anchor checks and
// placement, and the pool staying as it was when a construction throws.
#include "Game/UI/UIComponent.h"
#include "Engine/UIPath.h"
#include "Game/UI/Image.h"
#include "Game/UI/Slider.h"
#include "Game/UI/Text.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

using namespace Engine;
using namespace Engine::UI;

namespace
{
    using Pool = ComponentPool<UIComponent>;

    class UIComponentTest : public ::testing::Test
    {
    protected:
        void TearDown() override
        {
            for (std::uint64_t i = 0; i < Pool::Count(); ++i)
                Pool::Destroy(i);
        }

        // A tree Menu(Start, Quit) and Title under the root.
        static void BuildTree(UIComponent& ui)
        {
            // Menu gets a non-zero position so the copy checks compare a real value, and its last
            // constructor argument turns ShouldDraw on, which the clone test flips on the copy
            // only.
            UIElement* menu = ui.GetRoot().AddChild(
                "Menu", std::make_unique<Image>(glm::vec3(10, 20, 1), glm::vec2(300, 80), 0.0f, true));
            menu->AddChild("Start", CreateDefaultImage());
            menu->AddChild("Quit", CreateDefaultImage());
            ui.GetRoot().AddChild("Title", CreateDefaultImage());
        }

        // GetTyped returns nullptr for a freed slot (see the pool test), so At may only be called
        // on a slot that is still live.
        static UIComponent& At(std::uint64_t slot) { return *Pool::GetTyped(slot); }
    };

    // Every element of b's tree is a distinct object from a's, with the same names and values.
    void ExpectIndependentCopy(const UIElement& a, const UIElement& b)
    {
        // ASSERT rather than EXPECT stops at the first shared node, because every check below it
        // would then compare an object with itself.
        ASSERT_NE(&a, &b);
        // Equal child counts are asserted first so the index loop can never read past the end of
        // b's children.
        ASSERT_EQ(a.GetChildren().size(), b.GetChildren().size());
        EXPECT_EQ(a.Local.Position, b.Local.Position);
        EXPECT_EQ(a.ShakeAmplitude, b.ShakeAmplitude);
        for (std::size_t i = 0; i < a.GetChildren().size(); ++i)
        {
            const NamedElement& x = a.GetChildren()[i];
            const NamedElement& y = b.GetChildren()[i];
            EXPECT_EQ(x.Name, y.Name);
            // The parent pointer must point at the copied parent; a child whose pointer still led
            // into a's tree would go stale once a is destroyed.
            EXPECT_EQ(y.Element->GetParent(), &b) << "a cloned child hangs under the copy";
            // Recursing into each pair of children makes the check cover the whole tree to any
            // depth.
            ExpectIndependentCopy(*x.Element, *y.Element);
        }
    }
} // namespace

TEST_F(UIComponentTest, ChildrenAreNamedUniquelyAndFoundByPath)
{
    // Anchor 0 with a zero offset places the root at the origin, so only the tree's structure
    // matters here.
    UIComponent& ui = At(Pool::Create(0, glm::vec3(0.0f), glm::vec2(1.0f), 0.0f));
    BuildTree(ui);
    // A duplicate name returns nullptr and leaves the first Title in place, which is why the root
    // still has exactly two children (Menu, Title) in insertion order.
    EXPECT_EQ(ui.GetRoot().AddChild("Title", CreateDefaultImage()), nullptr) << "a second child of one name is dropped";
    ASSERT_EQ(ui.GetRoot().GetChildren().size(), 2u);
    EXPECT_EQ(ui.GetRoot().GetChildren()[0].Name, "Menu");
    // Segments are separated by '/' and each is looked up by exact name under the previous
    // element.
    UIElement* start = Utility::UIPath::ResolveFrom(ui.GetRoot(), "Menu/Start");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->GetParent(), ui.GetRoot().FindChild("Menu"));
    EXPECT_EQ(ui.GetRoot().FindChild("menu"), nullptr) << "names match exactly";
    // One missing segment makes the whole path resolve to nullptr even though its first part
    // exists.
    EXPECT_EQ(Utility::UIPath::ResolveFrom(ui.GetRoot(), "Menu/Back"), nullptr);
}

TEST_F(UIComponentTest, CopiesAndClonesOwnTreesOfTheirOwn)
{
    // Non-default anchor flags, offset, scale and rotation let the clone checks below show that
    // each one is carried over.
    const std::uint64_t source = Pool::Create(2, glm::vec3(-100, -50, 3), glm::vec2(2, 2), 0.25f);
    At(source).InWorldSpace = true;
    BuildTree(At(source));

    // Clone into the pool, then destroy the source first: the clone's tree must stay whole.
    const std::uint64_t clone = At(source).CloneIntoPool();
    ExpectIndependentCopy(At(source).GetRoot(), At(clone).GetRoot());
    EXPECT_EQ(At(clone).GetAnchorFlags(), 2u);
    EXPECT_EQ(At(clone).GetOffset(), glm::vec3(-100, -50, 3));
    EXPECT_EQ(At(clone).GetTransform().Scale, glm::vec2(2, 2));
    EXPECT_TRUE(At(clone).InWorldSpace);

    // Changing the clone's Menu and seeing the source's unchanged shows that the two elements are
    // separate objects.
    static_cast<Image*>(At(clone).GetRoot().FindChild("Menu"))->ShouldDraw = false;
    EXPECT_TRUE(static_cast<Image*>(At(source).GetRoot().FindChild("Menu"))->ShouldDraw);
    // The source is destroyed before the clone's tree is walked again, so nothing in the clone may
    // point into it.
    Pool::Destroy(source);
    ASSERT_NE(Utility::UIPath::ResolveFrom(At(clone).GetRoot(), "Menu/Quit"), nullptr);

    // Assignment replaces the tree with a copy and leaves the source's tree alone.
    UIComponent target(8, glm::vec3(0.0f), glm::vec2(1.0f), 0.0f);
    target.GetRoot().AddChild("Old", CreateDefaultImage());
    // Copy assignment into a component that already has children must discard them (Old) rather
    // than merge the trees.
    target = At(clone);
    EXPECT_EQ(target.GetRoot().FindChild("Old"), nullptr);
    ExpectIndependentCopy(At(clone).GetRoot(), target.GetRoot());
}

TEST_F(UIComponentTest, AnchorPointIsCheckedAtConstruction)
{
    // Every value here must construct without throwing; each is also streamed into the failure
    // message so a bad one can be identified.
    for (const int accepted : {0, 1, 2, 4, 8, 16, 17, 32, 48, 8 + 16})
        EXPECT_NO_THROW(UIComponent(accepted, glm::vec3(0.0f), glm::vec2(1.0f), 0.0f)) << accepted;
    for (const int rejected : {3, 5, 6, 15, 32 + 12})
    {
        // If the constructor returns, ADD_FAILURE records the value; an exception of another type
        // would escape the catch and fail the test on its own.
        try
        {
            UIComponent ui(rejected, glm::vec3(0.0f), glm::vec2(1.0f), 0.0f);
            ADD_FAILURE() << rejected << " was accepted";
        }
        catch (const std::runtime_error& error)
        {
            // The exact message text is part of what is checked, so rewording it in the
            // constructor breaks this test.
            EXPECT_STREQ(error.what(), "UITransform construction failed. Check anchorPoint.");
        }
    }
}

TEST_F(UIComponentTest, ThrowingConstructionLeavesThePoolAsItWas)
{
    // Slots freed by earlier tests of this executable are taken first, so the pool starts with no
    // free slot.
    while (Pool::FreeCount() > 0)
        Pool::Create();
    // A first and a second slot are appended, so the slot freed later is not the last one in the
    // pool.
    const std::uint64_t first = Pool::Create();
    Pool::Create();
    const std::uint64_t count = Pool::Count();
    const std::uint64_t capacity = Pool::Capacity();

    // With no free slot, Create would have to append; a throwing construction must leave both
    // Count and Capacity as they were.
    EXPECT_THROW(Pool::Create(3, glm::vec3(0.0f), glm::vec2(1.0f), 0.0f), std::runtime_error);
    EXPECT_EQ(Pool::Count(), count) << "an append adds no slot";
    EXPECT_EQ(Pool::Capacity(), capacity);

    Pool::Destroy(first);
    // Now a free slot is queued, and a failed construction must not consume it or leave it
    // half-built.
    EXPECT_THROW(Pool::Create(7, glm::vec3(0.0f), glm::vec2(1.0f), 0.0f), std::runtime_error);
    EXPECT_EQ(Pool::FreeCount(), 1u) << "the freed slot stays queued";
    EXPECT_EQ(Pool::GetTyped(first), nullptr);
    // The queued slot is handed out again by the next successful Create.
    EXPECT_EQ(Pool::Create(), first) << "and is the next one used";
}

TEST_F(UIComponentTest, AnchorPlacesTheTree)
{
    struct Case
    {
        int Alignment;
        glm::vec3 Offset;
        bool InWorldSpace;
        glm::vec3 Expected;
    };
    // Worked case: alignment 2 with offset (-100, -50) gives (1820, 1030), the offset added to
    // (1920, 1080). In world space the offset (5, 6, 7) is used unchanged, whatever the alignment.
    const Case cases[] = {
        {2, {-100, -50, 0}, false, {1820, 1030, 0}},
        {48, {0, 0, 0}, false, {960, 540, 0}},
        {0, {0, 0, 0}, false, {0, 0, 0}},
        {4, {0, 0, 0}, false, {0, 0, 0}},
        {17, {0, 0, 0}, false, {0, 540, 0}},
        {1 + 32, {0, 0, 2}, false, {960, 1080, 2}},
        {8 + 16, {0, 0, 0}, false, {1920, 540, 0}},
        {2, {5, 6, 7}, true, {5, 6, 7}},
    };
    for (const Case& c : cases)
    {
        // A bare UITransform is enough here: placement is computed without a pool slot or an
        // element tree.
        UITransform placement(static_cast<std::uint32_t>(c.Alignment), c.Offset, glm::vec2(1.0f), 0.0f);
        placement.UpdateAnchor(c.InWorldSpace);
        EXPECT_EQ(placement.GetTransform().Position, c.Expected) << c.Alignment;
        // UpdateAnchor clears the dirty flag, so a second call in the same state has nothing
        // pending.
        EXPECT_FALSE(placement.IsAnchorDirty());
    }

    UITransform placement(1, glm::vec3(0.0f), glm::vec2(1.0f), 0.0f);
    placement.SetAlignment(UITransform::Horizontal);
    // Setters only mark the anchor dirty; the position is not recomputed until the next
    // UpdateAnchor.
    EXPECT_TRUE(placement.IsAnchorDirty());
    placement.SetAnchor(UITransform::BottomRight);
    EXPECT_EQ(placement.GetAnchorFlags(), 8u + 32u);
    EXPECT_THROW(placement.SetAnchor(3), std::runtime_error);
    EXPECT_THROW(placement.SetAlignment(64), std::runtime_error);
    EXPECT_EQ(placement.GetAnchorFlags(), 8u + 32u) << "a refused value changes nothing";
}

TEST_F(UIComponentTest, DepthFollowsTheOffsetLayer)
{
    const UIComponent low(0, glm::vec3(0, 0, 2), glm::vec2(1.0f), 0.0f);
    const UIComponent high(0, glm::vec3(0, 0, 5), glm::vec2(1.0f), 0.0f);
    // Depth is the negated z of the offset: z 2 gives -2, and z 5 gives -5, which is smaller and
    // so drawn on top.
    EXPECT_EQ(low.GetDepth(), -2.0f);
    EXPECT_LT(high.GetDepth(), low.GetDepth()) << "drawn later, on top";
}

TEST(UIElementTree, CombineTransformsScalesAndRotatesTheChild)
{
    TransformValues parent;
    parent.Position = glm::vec3(100, 50, 1);
    parent.Scale = glm::vec2(200, 100);
    TransformValues child;
    child.Position = glm::vec3(0.5f, 0, 2);
    child.Scale = glm::vec2(0.5f, 1);
    child.Rotation = 0.25f;
    // Worked numbers: the child offset (0.5, 0) times the parent scale (200, 100) is (100, 0),
    // plus (100, 50) gives (200, 50). z adds to 1 + 2 = 3, scales multiply to (100, 100) and
    // rotations add.
    TransformValues world = CombineTransforms(parent, child);
    EXPECT_EQ(world.Position, glm::vec3(200, 50, 3));
    EXPECT_EQ(world.Scale, glm::vec2(100, 100));
    EXPECT_EQ(world.Rotation, 0.25f);

    parent.Rotation = 1.5707964f; // a quarter turn: +x becomes +y
    // A quarter turn rotates the scaled offset (100, 0) to (0, 100), so the position becomes (100,
    // 50) + (0, 100) = (100, 150).
    world = CombineTransforms(parent, child);
    EXPECT_NEAR(world.Position.x, 100.0f, 1e-3f);
    EXPECT_NEAR(world.Position.y, 150.0f, 1e-3f);
}

TEST(UIElementTree, DestroyingAnElementResetsTheInteractiveLayer)
{
    // InteractiveLayerZ is a global, so this test sets it itself and leaves it at 0 for the tests
    // that follow.
    InteractiveLayerZ = 4.0f;
    {
        const std::unique_ptr<Image> image = CreateDefaultImage();
        EXPECT_EQ(InteractiveLayerZ, 4.0f);
    }
    // Destroying an element, not creating one, resets the global to 0.
    EXPECT_EQ(InteractiveLayerZ, 0.0f);
}

TEST(UIElementTree, ShakeStaysWithinItsAmplitudeAndEndsAtRest)
{
    auto root = CreateDefaultImage();
    UIElement* shaker = root->AddChild("Shaker", CreateDefaultImage());
    shaker->ShakeTime = 0.5f;
    shaker->ShakeAmplitude = 10.0f;
    // Frequency 0.1 with 0.05 s steps should give about five new offsets over the 0.5 s of
    // shaking; the test accepts 3 to 6 rather than an exact count.
    shaker->ShakeFrequency = 0.1f;
    TransformValues screen;
    int changes = 0;
    glm::vec2 last = shaker->ShakeOffset;
    // 0.05 s steps: a new offset every other step until 0.5 s have passed.
    for (int step = 0; step < 10; ++step)
    {
        root->UpdateChildren(screen, 0.05f, false);
        EXPECT_LE(glm::length(shaker->ShakeOffset), 10.0f + 1e-4f);
        changes += shaker->ShakeOffset != last;
        last = shaker->ShakeOffset;
    }
    EXPECT_GE(changes, 3);
    EXPECT_LE(changes, 6);
    // Once the shake time runs out it is held at 0, and the offset returns to zero instead of
    // keeping its last value.
    EXPECT_EQ(shaker->ShakeTime, 0.0f);
    EXPECT_EQ(shaker->ShakeOffset, glm::vec2(0.0f));
}

TEST(UIElementTree, ZeroFrameTimeUpdatesOnlyTexts)
{
    auto root = CreateDefaultImage();
    auto* slider = static_cast<Slider*>(
        root->AddChild("Bar", std::make_unique<Slider>(glm::vec3(0.0f), glm::vec2(10.0f), 0.0f, false, 0.0f, 1.0f, 0.5f,
                                                       glm::vec4(1.0f), glm::vec4(1.0f))));
    auto* text = static_cast<Text*>(
        slider->AddChild("Label", std::make_unique<Text>("Missing.ttf", "x", glm::vec3(0.0f), glm::vec2(1.0f), 0.0f)));
    // With a frame time of 0 the slider is skipped, but the text below it is still updated, so a
    // skipped parent does not stop a Text child.
    root->UpdateChildren(TransformValues{}, 0.0f, false);
    EXPECT_FALSE(slider->BusRead()) << "the slider was not updated";
    EXPECT_FALSE(text->IsDirty()) << "the text was, under its parent";
    root->UpdateChildren(TransformValues{}, 0.1f, false);
    EXPECT_TRUE(slider->BusRead());
}
