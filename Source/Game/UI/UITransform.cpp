/*
 * Stores a UI element's anchor flags and offset, validates every flag change, and turns them into
 * a screen position only when UpdateAnchor is called. Each setter that can move the element marks
 * the anchor dirty, and UpdateAnchor clears the flag after writing the position into the
 * transform.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/UI/UITransform.h"

#include <stdexcept>

namespace Engine::UI
{
    namespace
    {
        constexpr std::uint32_t AnchorMask = 0x0F;
        constexpr std::uint32_t AlignmentMask = UITransform::Both;

        bool IsAnchorPoint(std::uint32_t value)
        {
            return value == UITransform::AnchorNone || value == UITransform::TopLeft ||
                   value == UITransform::TopRight || value == UITransform::BottomLeft ||
                   value == UITransform::BottomRight;
        }
    } // namespace

    // The alignment and higher bits are masked off first, so 0x21 (TopLeft with Horizontal) is
    // accepted, while 3 (TopLeft with TopRight) is rejected.
    bool UITransform::AcceptsFlags(std::uint32_t anchorFlags) { return IsAnchorPoint(anchorFlags & AnchorMask); }

    UITransform::UITransform(std::uint32_t anchorFlags, glm::vec3 offset, glm::vec2 scale, float rotation)
        : m_AnchorFlags(anchorFlags), m_Offset(offset)
    {
        if (!AcceptsFlags(anchorFlags))
            throw std::runtime_error("UITransform construction failed. Check anchorPoint.");
        m_Transform.Scale = scale;
        m_Transform.Rotation = rotation;
    }

    void UITransform::SetAnchor(std::uint32_t anchorPoint)
    {
        if (!IsAnchorPoint(anchorPoint))
            throw std::runtime_error("UITransform SetAnchor failed. Check anchorPoint.");
        // Only the low four bits are replaced; the alignment and any higher bits stay as they
        // were.
        m_AnchorFlags = (m_AnchorFlags & ~AnchorMask) | anchorPoint;
        m_AnchorDirty = true;
    }

    void UITransform::SetAlignment(std::uint32_t centerAlignment)
    {
        if ((centerAlignment & ~AlignmentMask) != 0)
            throw std::runtime_error("UITransform SetAlignment failed. Check centerAlignment.");
        // Only bits 4 and 5 are replaced; the anchor point and any higher bits are kept.
        m_AnchorFlags = (m_AnchorFlags & ~AlignmentMask) | centerAlignment;
        m_AnchorDirty = true;
    }

    void UITransform::SetOffset(glm::vec3 offset)
    {
        m_Offset = offset;
        m_AnchorDirty = true;
    }

    void UITransform::UpdateAnchor(bool inWorldSpace)
    {
        if (!m_AnchorDirty)
            return;
        glm::vec3 base(0.0f);
        if (!inWorldSpace)
        {
            // The first matching bit wins, and AnchorNone leaves the base at the origin. The
            // alignment then overrides one axis, so BottomRight with Vertical gives a base of
            // (1920, 540).
            if (m_AnchorFlags & TopLeft)
                base = glm::vec3(0.0f, 1080.0f, 0.0f);
            else if (m_AnchorFlags & TopRight)
                base = glm::vec3(1920.0f, 1080.0f, 0.0f);
            else if (m_AnchorFlags & BottomLeft)
                base = glm::vec3(0.0f);
            else if (m_AnchorFlags & BottomRight)
                base = glm::vec3(1920.0f, 0.0f, 0.0f);
            if (m_AnchorFlags & Horizontal)
                base.x = 960.0f;
            if (m_AnchorFlags & Vertical)
                base.y = 540.0f;
        }
        // In world space the base stays zero, so the position is just the offset.
        m_AnchoredPosition = base + m_Offset;
        m_Transform.Position = m_AnchoredPosition;
        m_AnchorDirty = false;
    }
} // namespace Engine::UI
