#pragma once
// Transform: where a game object is. Base position (z is the drawing depth), scale, rotation
// (radians, counter-clockwise about z) and centre point in the unit square ((0.5, 0.5) is the
// middle). Components that move an object without touching its base values each keep one
// modifier here, keyed by their own type; readers that want the effective placement ask for
// the combined values.
#include "Engine/BaseComponent.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Engine
{
    struct TransformValues
    {
        glm::vec3 Position{0.0f};
        glm::vec2 Scale{1.0f};
        float Rotation = 0.0f;
        glm::vec2 CenterPoint{0.5f};

        // T(Position) * Rz(Rotation) * S(Scale, 1) * T(CenterPoint - 0.5, 0).
        glm::mat4 GetMatrix() const;
    };

    class Transform : public BaseComponent<Transform>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::Transform";

        enum class CombineMode : std::uint8_t
        {
            Add = 0,
            Multiply = 1,
        };

        // A new modifier changes nothing: all values 0, all modes Add.
        struct Modifier
        {
            glm::vec3 Position{0.0f};
            CombineMode PositionMode = CombineMode::Add;
            glm::vec2 Scale{0.0f};
            CombineMode ScaleMode = CombineMode::Add;
            float Rotation = 0.0f;
            CombineMode RotationMode = CombineMode::Add;
        };

        Transform(glm::vec3 position, glm::vec2 scale, float rotation = 0.0f);
        Transform(const Transform&) = default;
        Transform& operator=(const Transform&) = default;
        ~Transform() override = default;

        // Base values with every modifier applied: additions first, then multiplications.
        TransformValues GetCombinedValues() const;
        // The modifier kept for that type, or a shared all-zero modifier (nothing is added).
        const Modifier& FindModifier(std::type_index type) const;
        // The modifier kept for that type, created zeroed when missing; second: it was created.
        std::pair<Modifier&, bool> GetOrAddModifier(std::type_index type);
        // Turns combined values into the base values that would combine to them (the centre
        // point is left alone).
        void RemoveModifiers(TransformValues& values) const;

        // Set the base value so that the combined value equals the given one.
        void SetPosition(glm::vec3 position);
        void SetScale(glm::vec2 scale);
        void SetRotation(float rotation);

        // Base values.
        glm::vec3 Position;
        glm::vec2 Scale;
        float Rotation;
        glm::vec2 CenterPoint{0.5f};

    private:
        std::unordered_map<std::type_index, Modifier> m_Modifiers;
    };

    // Draws the mark of a transform's base position on "DebugDraw" while
    // debug_draw_transform_center is on. The debug-draw queue lies above this layer: whoever starts
    // the engine installs the drawer; with none, no mark is drawn. Null installs none.
    using CentreMarkDrawer = void (*)(glm::vec2 position);
    void SetCentreMarkDrawer(CentreMarkDrawer drawer);

    // The id among ids whose combined Transform position (x, y) is nearest to the point; the
    // first of equal distances wins; 0 for no ids. An object without a Transform is reported and
    // answers 0.
    std::uint64_t FindNearestObject(glm::vec2 point, const std::vector<std::uint64_t>& ids);
} // namespace Engine

extern template class Engine::ComponentPool<Engine::Transform>;
