#pragma once
// Engine::UI::UITransform: where a UI component's tree sits. The anchor flags pick a corner, an
// edge centre or the centre of the 1920 x 1080 virtual screen (origin bottom-left, y up), the
// Offset is added to that anchor (its z is the component's layer), and Scale and Rotation apply
// to the whole tree. The anchored position is recomputed lazily after a change.
#include "Engine/Transform.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace Engine::UI
{
    class UITransform
    {
    public:
        // Low four bits: the anchor point.
        enum AnchorPoint : std::uint32_t
        {
            AnchorNone = 0,
            TopLeft = 1,
            TopRight = 2,
            BottomLeft = 4,
            BottomRight = 8,
        };
        // Bits 4 and 5: the centre alignment.
        enum CenterAlignment : std::uint32_t
        {
            CenterNone = 0,
            Vertical = 16,
            Horizontal = 32,
            Both = 48,
        };

        // Throws std::runtime_error "UITransform construction failed. Check anchorPoint." when
        // the flags are not accepted (AcceptsFlags); higher bits are kept as given.
        UITransform(std::uint32_t anchorFlags, glm::vec3 offset, glm::vec2 scale, float rotation);

        // Whether the low four bits of the flags are 0, 1, 2, 4 or 8: readers of data check this
        // before constructing.
        static bool AcceptsFlags(std::uint32_t anchorFlags);

        // Replaces the anchor point; throws "UITransform SetAnchor failed. Check anchorPoint."
        // for a value other than 0, 1, 2, 4 or 8.
        void SetAnchor(std::uint32_t anchorPoint);
        // Replaces the centre alignment; throws "UITransform SetAlignment failed. Check
        // centerAlignment." for a value with bits other than 16 and 32.
        void SetAlignment(std::uint32_t centerAlignment);
        void SetOffset(glm::vec3 offset);
        void SetScale(glm::vec2 scale) { m_Transform.Scale = scale; }
        void SetRotation(float rotation) { m_Transform.Rotation = rotation; }

        std::uint32_t GetAnchorFlags() const { return m_AnchorFlags; }
        glm::vec3 GetOffset() const { return m_Offset; }
        bool IsAnchorDirty() const { return m_AnchorDirty; }
        // Position (the anchored position once updated), Scale, Rotation, centre (0.5, 0.5).
        const TransformValues& GetTransform() const { return m_Transform; }

        // While the anchor is dirty: base (the origin in world space, else the anchor point's
        // screen corner with the centre alignment applied) plus Offset becomes the position.
        void UpdateAnchor(bool inWorldSpace);

    private:
        std::uint32_t m_AnchorFlags;
        glm::vec3 m_Offset;
        bool m_AnchorDirty = true;
        glm::vec3 m_AnchoredPosition{0.0f};
        TransformValues m_Transform;
    };
} // namespace Engine::UI
