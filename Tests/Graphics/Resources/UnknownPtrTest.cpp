/*
 * Tests UnknownPtr, a reference-counting holder for objects that expose AddRef, Release and
 * QueryInterface, using hand-written doubles whose counts the tests read directly. The first test
 * follows the count through construction, copy, move, assignment, reset, Attach and Detach. The
 * second checks that a query returns an owned reference, returns nothing, or throws, depending on
 * the result code. The third drives SetDebugName and GetDebugName through private data on a
 * device-child view, with a fallback to a DXGI view. Each double starts at a count of 1 that
 * stands for the test's own reference, so a count back at 1 after a scope means every reference
 * taken was released.
 */
#include "Graphics/Device/UnknownPtr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

using Graphics::UnknownPtr;

namespace
{
    // A counted object offering two interfaces by id: 1 (itself) and 2 (Other); id 3 fails.
    struct Other;
    // AddRef and Release only move Refs and return the new count. Nothing is ever deleted, so the
    // object on the stack stays readable whatever the holder does.
    struct FakeObject
    {
        int Refs = 1;
        // Stays null until the test points it at the Other view. QueryInterface hands it out for
        // interface 2.
        Other* Second = nullptr;
        unsigned long AddRef() { return ++Refs; }
        unsigned long Release() { return --Refs; }
        std::int32_t QueryInterface(int iid, void** out);
    };
    // Forwards counting and queries to its owner, so a reference taken through the Other view is
    // counted on FakeObject::Refs.
    struct Other
    {
        FakeObject* Owner;
        unsigned long AddRef() { return Owner->AddRef(); }
        unsigned long Release() { return Owner->Release(); }
        std::int32_t QueryInterface(int iid, void** out) { return Owner->QueryInterface(iid, out); }
    };
    // Clears *out first, so every failure leaves a null pointer. Id 3 returns a failure code that
    // differs from E_NOINTERFACE; the tests use it to show that such a failure throws, and use id
    // 7 to show that a missing interface gives null.
    std::int32_t FakeObject::QueryInterface(int iid, void** out)
    {
        *out = nullptr;
        if (iid == 1 || iid == 2)
        {
            *out = iid == 1 ? static_cast<void*>(this) : static_cast<void*>(Second);
            // The returned pointer carries its own reference owned by the caller. This is why a
            // successful query raises the count, for example from 2 to 3 in the query test.
            AddRef();
            return 0;
        }
        return iid == 3 ? std::int32_t(0x80004005u) : E_NOINTERFACE;
    }
} // namespace

// Trace of the count: a adds one (2), the copy adds one (3), the move transfers b's reference (3),
// copying into the emptied b adds one (4), and reassigning b to itself leaves 4. Resetting c
// releases one (3), and assigning the empty holder to a releases one (2).
TEST(UnknownPtr, CountsReferencesThroughCopiesMovesAndResets)
{
    FakeObject object;
    {
        UnknownPtr<FakeObject> a(&object);
        EXPECT_EQ(object.Refs, 2);
        UnknownPtr<FakeObject> b = a;
        EXPECT_EQ(object.Refs, 3);
        EXPECT_TRUE(a == b);
        UnknownPtr<FakeObject> c = std::move(b);
        EXPECT_EQ(object.Refs, 3);
        // A moved-from holder tests false, so the move left b empty instead of sharing the
        // reference.
        EXPECT_FALSE(b);
        b = c; // copy-assign into an empty holder
        EXPECT_EQ(object.Refs, 4);
        const UnknownPtr<FakeObject>& same = b;
        b = same; // self-assignment keeps the count
        EXPECT_EQ(object.Refs, 4);
        c = nullptr;
        EXPECT_EQ(object.Refs, 3);
        UnknownPtr<FakeObject> empty;
        a = empty; // releases the old reference
        EXPECT_EQ(object.Refs, 2);
        EXPECT_TRUE(a == nullptr);
    }
    // At the end of the scope only b still held a reference, so destroying it brings the count
    // back to the test's own 1.
    EXPECT_EQ(object.Refs, 1);
    // Attach adopts the pointer without an AddRef, so the count stays 1. Detach gives it up
    // without a Release, so the holder's destructor has nothing to release afterwards.
    auto adopted = UnknownPtr<FakeObject>::Attach(&object);
    EXPECT_EQ(object.Refs, 1);
    adopted.Detach();
    EXPECT_EQ(object.Refs, 1);
}

// held raises the count to 2. TryQueryAs returns a raw pointer that owns a reference, which the
// test releases by hand. QueryAs wraps its result in a holder, and that holder releases the
// reference at the end of its scope.
TEST(UnknownPtr, QueriesReturnOwnedReferencesOrNothing)
{
    FakeObject object;
    Other other{&object};
    object.Second = &other;
    UnknownPtr<FakeObject> held(&object);

    Other* queried = held.TryQueryAs<Other>(2);
    ASSERT_EQ(queried, &other);
    EXPECT_EQ(object.Refs, 3);
    queried->Release();
    EXPECT_EQ(held.TryQueryAs<Other>(7), nullptr);
    EXPECT_EQ(UnknownPtr<FakeObject>().TryQueryAs<Other>(2), nullptr) << "empty holder makes no call";
    EXPECT_THROW(held.TryQueryAs<Other>(3), std::runtime_error);
    {
        UnknownPtr<Other> second = held.QueryAs<Other>(2);
        EXPECT_EQ(object.Refs, 3);
    }
    EXPECT_EQ(object.Refs, 2);
    try
    {
        // Unlike TryQueryAs, which returns null for a missing interface, QueryAs turns the same
        // result into a runtime_error with a fixed message.
        held.QueryAs<Other>(7);
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Interface not supported");
    }
}

namespace
{
    // Debug-name doubles: a device child (interface 10) and a DXGI object (interface 11) storing
    // private data by key, and an object that is only one of them.
    constexpr int DeviceChildId = 10, DxgiObjectId = 11, NameKey = 77;
    // ChildView::GetPrivateData returns this code when the key is absent. The tests read that case
    // back as found == false.
    constexpr std::int32_t NotFound = std::int32_t(0x887A0002u);

    // IsChild and IsDxgi decide which views QueryInterface hands out. FailChildSet makes the child
    // view's SetPrivateData fail. Each view stores into its own map, so a test can tell which view
    // received the name.
    struct NamedObject
    {
        bool IsChild = true, IsDxgi = true, FailChildSet = false;
        int Refs = 1;
        std::map<int, std::string> ChildData, DxgiData;
        unsigned long AddRef() { return ++Refs; }
        unsigned long Release() { return --Refs; }
        std::int32_t QueryInterface(int iid, void** out)
        {
            *out = nullptr;
            if ((iid == DeviceChildId && IsChild) || (iid == DxgiObjectId && IsDxgi))
            {
                *out = iid == DeviceChildId ? static_cast<void*>(&Child) : static_cast<void*>(&Dxgi);
                AddRef();
                return 0;
            }
            return E_NOINTERFACE;
        }

        struct ChildView
        {
            NamedObject* Owner;
            unsigned long AddRef() { return Owner->AddRef(); }
            unsigned long Release() { return Owner->Release(); }
            std::int32_t SetPrivateData(int key, std::uint32_t size, const void* data)
            {
                if (Owner->FailChildSet)
                    return std::int32_t(0x80070057u);
                Owner->ChildData[key].assign(static_cast<const char*>(data), size);
                return 0;
            }
            // Follows a two-call pattern. A null data pointer only reports the stored size.
            // Otherwise at most *size bytes are copied and *size is set to the full stored length.
            // For example, a stored 8-byte name read with *size 4 copies 4 bytes and reports 8.
            std::int32_t GetPrivateData(int key, std::uint32_t* size, void* data)
            {
                auto it = Owner->ChildData.find(key);
                if (it == Owner->ChildData.end())
                    return NotFound;
                if (data)
                    std::memcpy(data, it->second.data(), std::min<std::size_t>(*size, it->second.size()));
                *size = std::uint32_t(it->second.size());
                return 0;
            }
        } Child{this};

        // Only has a setter, which fits GetDebugName being used with ChildView alone.
        struct DxgiView
        {
            NamedObject* Owner;
            unsigned long AddRef() { return Owner->AddRef(); }
            unsigned long Release() { return Owner->Release(); }
            std::int32_t SetPrivateData(int key, std::uint32_t size, const void* data)
            {
                Owner->DxgiData[key].assign(static_cast<const char*>(data), size);
                return 0;
            }
        } Dxgi{this};
    };

    using Holder = UnknownPtr<NamedObject>;
    bool SetName(const Holder& holder, std::string_view name)
    {
        // The child interface id comes before the DXGI id. The fallback test shows that the child
        // view is tried first.
        return holder.SetDebugName<NamedObject::ChildView, NamedObject::DxgiView>(name, DeviceChildId, DxgiObjectId,
                                                                                  NameKey);
    }
    std::string GetName(const Holder& holder, bool* found)
    {
        return holder.GetDebugName<NamedObject::ChildView>(DeviceChildId, NameKey, found);
    }
} // namespace

// found starts true, so a false afterwards shows that GetDebugName wrote it. An empty name is
// stored as an entry, so it reads back with found set.
TEST(UnknownPtr, DebugNamesThroughPrivateData)
{
    NamedObject texture;
    {
        const Holder held(&texture);
        bool found = true;
        EXPECT_EQ(GetName(held, &found), "");
        EXPECT_FALSE(found) << "no name yet";
        EXPECT_TRUE(SetName(held, "DX TEX2D: hero.png"));
        EXPECT_EQ(texture.ChildData[NameKey], "DX TEX2D: hero.png");
        EXPECT_EQ(GetName(held, &found), "DX TEX2D: hero.png");
        EXPECT_TRUE(found);
        EXPECT_TRUE(SetName(held, ""));
        EXPECT_EQ(GetName(held, &found), "");
        EXPECT_TRUE(found) << "an empty name is still a name";

        texture.FailChildSet = true; // falls back to the DXGI object
        EXPECT_TRUE(SetName(held, "fallback"));
        EXPECT_EQ(texture.DxgiData[NameKey], "fallback");
    }
    EXPECT_EQ(texture.Refs, 1) << "every queried interface is released";

    NamedObject adapter;
    adapter.IsChild = false;
    {
        const Holder held(&adapter);
        // This object has no child view, so the name goes to the DXGI view. Reading uses only the
        // child view and finds nothing.
        EXPECT_TRUE(SetName(held, "Glimmerforge Adapter"));
        bool found = true;
        EXPECT_EQ(GetName(held, &found), "") << "reading has no DXGI fallback";
        EXPECT_FALSE(found);
        adapter.IsDxgi = false;
        // With neither interface available, SetName reports failure. An empty holder also reports
        // failure below.
        EXPECT_FALSE(SetName(held, "nothing to name"));
    }
    EXPECT_EQ(adapter.Refs, 1);
    EXPECT_FALSE(SetName(Holder(), "empty holder"));
}
