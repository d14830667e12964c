// The generated enumeration tables: counts, ranges and the block structure of the message ids.
#include "Platform/D3D11/D3D11EnumTables.h"
#include "Platform/D3D11/D3D11.h"

#include <gtest/gtest.h>

#include <cstring>

namespace D3D11Test
{
    using D3D11Layer::EnumTable;
    using D3D11Layer::GetEnumTable;

    TEST(EnumTablesTest, TablesHoldThePublishedRanges)
    {
        // One row per table, with its expected length and the name and value at each end, so a
        // table that grows, shrinks or is reordered fails here.
        struct Expected
        {
            EnumTable Table;
            size_t Count;
            const char* First;
            std::int64_t FirstValue;
            const char* Last;
            std::int64_t LastValue;
        };
        const Expected tables[] = {
            {EnumTable::D3D_FEATURE_LEVEL, 9, "D3D_FEATURE_LEVEL_9_1", 0x9100, "D3D_FEATURE_LEVEL_12_1", 0xc100},
            {EnumTable::D3D11_USAGE, 4, "D3D11_USAGE_DEFAULT", 0, "D3D11_USAGE_STAGING", 3},
            {EnumTable::D3D11_BIND_FLAG, 10, "D3D11_BIND_VERTEX_BUFFER", 1, "D3D11_BIND_VIDEO_ENCODER", 0x400},
            {EnumTable::D3D11_RESOURCE_MISC_FLAG, 17, "D3D11_RESOURCE_MISC_GENERATE_MIPS", 1,
             "D3D11_RESOURCE_MISC_HW_PROTECTED", 0x80000},
            {EnumTable::D3D11_MESSAGE_CATEGORY, 11, "D3D11_MESSAGE_CATEGORY_APPLICATION_DEFINED", 0,
             "D3D11_MESSAGE_CATEGORY_SHADER", 10},
            {EnumTable::D3D11_MESSAGE_SEVERITY, 5, "D3D11_MESSAGE_SEVERITY_CORRUPTION", 0,
             "D3D11_MESSAGE_SEVERITY_MESSAGE", 4},
            {EnumTable::DXGI_FORMAT, 119, "DXGI_FORMAT_UNKNOWN", 0, "DXGI_FORMAT_V408", 132},
        };
        for (const Expected& e : tables)
        {
            const auto table = GetEnumTable(e.Table);
            // ASSERT ends the test on a length mismatch before front() and back() are read, and
            // streaming First names the table that failed.
            ASSERT_EQ(table.size(), e.Count) << e.First;
            EXPECT_STREQ(table.front().Name, e.First);
            EXPECT_EQ(table.front().Value, e.FirstValue);
            EXPECT_STREQ(table.back().Name, e.Last);
            EXPECT_EQ(table.back().Value, e.LastValue);
        }
        // Checks an inner entry against the header's own constant, not just the two ends.
        EXPECT_EQ(GetEnumTable(EnumTable::D3D_FEATURE_LEVEL)[5].Value, D3D_FEATURE_LEVEL_11_0);
    }

    TEST(EnumTablesTest, MessageIdsCountUpWithinEachBlock)
    {
        const auto ids = GetEnumTable(EnumTable::D3D11_MESSAGE_ID);
        // A lower bound rather than an exact count, so appended ids still pass; it also keeps the
        // indexes read below in range.
        ASSERT_GE(ids.size(), 1136u);
        EXPECT_STREQ(ids[0].Name, "D3D11_MESSAGE_ID_UNKNOWN");
        // Neighbours must differ by exactly one; a jump is allowed only where the entry's name
        // marks the start of a new block.
        for (size_t i = 1; i < ids.size(); ++i)
            if (ids[i].Value != ids[i - 1].Value + 1)
            {
                // strstr returns null when the marker is absent, so a gap anywhere else fails and
                // prints the name at which it occurred.
                EXPECT_NE(std::strstr(ids[i].Name, "_MESSAGES_START"), nullptr) << ids[i].Name;
            }
        // The ids the engine filters and the layer posts keep their published values.
        EXPECT_EQ(ids[7].Value, D3D11_MESSAGE_ID_DEVICE_PSSETSHADERRESOURCES_HAZARD);
        EXPECT_STREQ(ids[9].Name, "D3D11_MESSAGE_ID_DEVICE_OMSETRENDERTARGETS_HAZARD");
        EXPECT_STREQ(ids[55].Name, "D3D11_MESSAGE_ID_SETPRIVATEDATA_CHANGINGPARAMS");
        // The block starts are pinned to fixed values, so the jumps the loop above allows land
        // only at these three places.
        EXPECT_EQ(D3D11_MESSAGE_ID_D3D10L9_MESSAGES_START, 0x100000);
        EXPECT_EQ(D3D11_MESSAGE_ID_D3D11_MESSAGES_START, 0x200000);
        EXPECT_EQ(D3D11_MESSAGE_ID_D3D11_1_MESSAGES_START, 0x300000);
    }
} // namespace D3D11Test
