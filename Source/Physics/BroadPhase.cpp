/*
 * Builds and queries a spatial hash of boxes. Build takes the median of the valid boxes' larger
 * sides as the cell size, sizes a power-of-two bucket table and inserts each box into every cell
 * it covers. Insert adds a moved box again later without removing its old entries. Boxes too large
 * or too far out go on a separate list that every query scans. QueryAbove gathers indices from the
 * covered cells and that list, uses per-index query stamps to test each one once, and sorts the
 * result.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Physics/BroadPhase.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace Physics
{
    namespace
    {
        // Cell numbers stay far inside 64 bits and exact in a float-to-integer conversion.
        constexpr float MaxCellNumber = 1e12f;
    } // namespace

    bool Box::IsFinite() const
    {
        return std::isfinite(Min.x) && std::isfinite(Min.y) && std::isfinite(Max.x) && std::isfinite(Max.y);
    }

    Box Box::Empty()
    {
        constexpr float Infinity = std::numeric_limits<float>::infinity();
        return {glm::vec2(Infinity), glm::vec2(-Infinity)};
    }

    bool BroadPhase::Cells(const Box& box, CellRange& range) const
    {
        // Coordinates in cell units: with cell size 2, a box from 3 to 7 on x spans cells
        // floor(1.5) = 1 to floor(3.5) = 3.
        const glm::vec2 low = box.Min * m_InverseCellSize;
        const glm::vec2 high = box.Max * m_InverseCellSize;
        // Written as a negated test so NaN also fails, and so the floor and integer conversion
        // below stay in range.
        if (!(std::abs(low.x) < MaxCellNumber && std::abs(low.y) < MaxCellNumber && std::abs(high.x) < MaxCellNumber &&
              std::abs(high.y) < MaxCellNumber))
            return false;
        range = {static_cast<std::int64_t>(std::floor(low.x)), static_cast<std::int64_t>(std::floor(low.y)),
                 static_cast<std::int64_t>(std::floor(high.x)), static_cast<std::int64_t>(std::floor(high.y))};
        // Count multiplies the two spans: a box covering 20 by 20 cells gives 400, above
        // MaxCellsPerBox, so it is reported false.
        return range.Count() <= MaxCellsPerBox;
    }

    std::vector<std::uint32_t>& BroadPhase::Bucket(std::int64_t x, std::int64_t y)
    {
        // Mixes both cell numbers and folds the high bits down; masking works as a modulo because
        // the bucket count is a power of two. Cells that share a bucket only add candidates, which
        // the overlap test rejects.
        std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full;
        h ^= h >> 29;
        return m_Buckets[h & (m_Buckets.size() - 1)];
    }

    void BroadPhase::Build(std::span<const Box> boxes)
    {
        m_Sizes.clear();
        // Only valid boxes set the cell size, so empty or non-finite ones cannot skew the median.
        for (const Box& box : boxes)
            if (box.IsFinite() && box.Min.x <= box.Max.x && box.Min.y <= box.Max.y)
                m_Sizes.push_back(std::max(box.Max.x - box.Min.x, box.Max.y - box.Min.y));
        float cellSize = 1.0f;
        if (!m_Sizes.empty())
        {
            // nth_element places the median at middle without a full sort: sizes 1, 4 and 9 give
            // cell size 4. A zero median, as when all boxes are points, keeps 1.
            const auto middle = m_Sizes.begin() + static_cast<std::ptrdiff_t>(m_Sizes.size() / 2);
            std::nth_element(m_Sizes.begin(), middle, m_Sizes.end());
            if (*middle > 0.0f)
                cellSize = *middle;
        }
        m_InverseCellSize = 1.0f / cellSize;

        // At least 64 buckets, otherwise twice the box count rounded up: 100 boxes give
        // bit_ceil(200) = 256.
        const std::size_t bucketCount = std::bit_ceil(std::max<std::size_t>(64, 2 * boxes.size()));
        // Resizing only on a change, then clearing, keeps the inner vectors' capacity across
        // builds.
        if (m_Buckets.size() != bucketCount)
            m_Buckets.resize(bucketCount);
        for (std::vector<std::uint32_t>& bucket : m_Buckets)
            bucket.clear();
        m_Large.clear();
        // All stamps start at 0; every query runs with a stamp of at least 1, so none matches an
        // untouched entry.
        m_Seen.assign(boxes.size(), 0);
        m_Query = 0;
        for (std::uint32_t i = 0; i < boxes.size(); ++i)
            Insert(i, boxes[i]);
    }

    void BroadPhase::Insert(std::uint32_t index, const Box& box)
    {
        if (!box.IsFinite() || !(box.Min.x <= box.Max.x && box.Min.y <= box.Max.y))
            return;
        CellRange range;
        if (!Cells(box, range))
        {
            // An Insert after a move can meet an index already in m_Large; the search keeps it
            // listed once.
            if (std::find(m_Large.begin(), m_Large.end(), index) == m_Large.end())
                m_Large.push_back(index);
            return;
        }
        // Old cells are not cleared; their stale entries are filtered by the overlap check at
        // query time.
        for (std::int64_t y = range.Y0; y <= range.Y1; ++y)
            for (std::int64_t x = range.X0; x <= range.X1; ++x)
                Bucket(x, y).push_back(index);
    }

    void BroadPhase::QueryAbove(const Box& box, std::span<const Box> boxes, std::int64_t after,
                                std::vector<std::uint32_t>& out)
    {
        out.clear();
        // A new stamp per query means m_Seen needs no clearing; when the counter wraps to 0, old
        // stamps could equal new ones, so all are reset.
        if (++m_Query == 0) // the stamps wrapped: start them again
        {
            std::fill(m_Seen.begin(), m_Seen.end(), 0);
            m_Query = 1;
        }
        const auto consider = [&](std::uint32_t i)
        {
            // after is -1 for the unfiltered Query, so every index passes that test; the stamp
            // skips an index met again in another cell or in m_Large.
            if (static_cast<std::int64_t>(i) <= after || m_Seen[i] == m_Query)
                return;
            m_Seen[i] = m_Query;
            // The check uses the box as it is now in boxes, which drops stale cell entries of
            // moved boxes.
            if (boxes[i].Overlaps(box))
                out.push_back(i);
        };
        CellRange range;
        // A box the grid cannot place is answered by a linear scan above after, which is already
        // ascending and free of duplicates.
        if (!box.IsFinite() || !Cells(box, range))
        {
            for (auto i = static_cast<std::uint32_t>(after + 1); i < boxes.size(); ++i)
                if (boxes[i].Overlaps(box))
                    out.push_back(i);
            return;
        }
        for (std::int64_t y = range.Y0; y <= range.Y1; ++y)
            for (std::int64_t x = range.X0; x <= range.X1; ++x)
                for (const std::uint32_t i : Bucket(x, y))
                    consider(i);
        for (const std::uint32_t i : m_Large)
            consider(i);
        // Buckets yield indices in hash order; sorting returns them ascending.
        std::sort(out.begin(), out.end());
    }
} // namespace Physics
