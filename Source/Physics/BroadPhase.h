#pragma once
// Physics::BroadPhase: a uniform grid of axis-aligned boxes that answers "which boxes may overlap
// this one", so that only nearby pairs reach the exact tests. Boxes are named by their index in
// the caller's list, which the queries read, so a box that moved only needs Insert again: its
// old cells still list it, but the overlap check on its current box filters them out.
//
// The cell size follows the boxes (the median of their larger sides). A box spanning more than
// MaxCellsPerBox cells, or lying too far out for the cell numbers, is kept aside and checked by
// every query. Empty boxes (Min above Max) and boxes with a value that is not finite are never
// indexed and never overlap anything. Main thread only; one grid per user.
#include <glm/vec2.hpp>

#include <cstdint>
#include <span>
#include <vector>

namespace Physics
{
    struct Box
    {
        glm::vec2 Min;
        glm::vec2 Max;

        // Closed boxes: touching counts as overlapping.
        bool Overlaps(const Box& other) const
        {
            return Min.x <= other.Max.x && other.Min.x <= Max.x && Min.y <= other.Max.y && other.Min.y <= Max.y;
        }
        Box Grown(float margin) const { return {Min - margin, Max + margin}; }
        Box Shifted(glm::vec2 by) const { return {Min + by, Max + by}; }
        bool IsFinite() const;
        // The box that overlaps nothing.
        static Box Empty();
    };

    class BroadPhase
    {
    public:
        static constexpr std::int64_t MaxCellsPerBox = 256;

        // Indexes every box of the list; what was indexed before is dropped.
        void Build(std::span<const Box> boxes);
        // Indexes box index again where it is now (after it moved).
        void Insert(std::uint32_t index, const Box& box);
        // Replaces out with the indices above after whose box in boxes (the list of Build, as it
        // is now) overlaps box, each once, in ascending order.
        void Query(const Box& box, std::span<const Box> boxes, std::uint32_t after, std::vector<std::uint32_t>& out)
        {
            QueryAbove(box, boxes, after, out);
        }
        // The same for every index.
        void Query(const Box& box, std::span<const Box> boxes, std::vector<std::uint32_t>& out)
        {
            QueryAbove(box, boxes, -1, out);
        }

    private:
        void QueryAbove(const Box& box, std::span<const Box> boxes, std::int64_t after,
                        std::vector<std::uint32_t>& out);

        struct CellRange
        {
            std::int64_t X0, Y0, X1, Y1;
            std::int64_t Count() const { return (X1 - X0 + 1) * (Y1 - Y0 + 1); }
        };
        // False when the box is too large or too far out for the grid.
        bool Cells(const Box& box, CellRange& range) const;
        std::vector<std::uint32_t>& Bucket(std::int64_t x, std::int64_t y);

        float m_InverseCellSize = 1.0f;
        std::vector<std::vector<std::uint32_t>> m_Buckets; // a power of two of them
        std::vector<std::uint32_t> m_Large;                // checked by every query
        std::vector<std::uint32_t> m_Seen;                 // per index: the last query that met it
        std::uint32_t m_Query = 0;
        std::vector<float> m_Sizes; // scratch of Build
    };
} // namespace Physics
