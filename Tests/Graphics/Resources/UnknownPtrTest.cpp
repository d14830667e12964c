#include "Graphics/UnknownPtr.h"

#include <gtest/gtest.h>

using Graphics::UnknownPtr;

namespace
{
    // A counted object offering two interfaces by id: 1 (itself) and 2 (Other); id 3 fails.
    struct Other;
    struct FakeObject
    {
        int Refs = 1;
        Other* Second = nullptr;
        unsigned long AddRef() { return ++Refs; }
        unsigned long Release() { return --Refs; }
        std::int32_t QueryInterface(int iid, void** out);
    };
    struct Other
    {
        FakeObject* Owner;
        unsigned long AddRef() { return Owner->AddRef(); }
        unsigned long Release() { return Owner->Release(); }
        std::int32_t QueryInterface(int iid, void** out) { return Owner->QueryInterface(iid, out); }
    };
    std::int32_t FakeObject::QueryInterface(int iid, void** out)
    {
        *out = nullptr;
        if (iid == 1 || iid == 2)
        {
            *out = iid == 1 ? static_cast<void*>(this) : static_cast<void*>(Second);
            AddRef();
            return 0;
        }
        return iid == 3 ? std::int32_t(0x80004005u) : Graphics::detail::NoInterfaceResult;
    }
}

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
        EXPECT_FALSE(b);
        b = c; // copy-assign into an empty holder
        EXPECT_EQ(object.Refs, 4);
        b = b; // self-assignment keeps the count
        EXPECT_EQ(object.Refs, 4);
        c = nullptr;
        EXPECT_EQ(object.Refs, 3);
        UnknownPtr<FakeObject> empty;
        a = empty; // releases the old reference
        EXPECT_EQ(object.Refs, 2);
        EXPECT_TRUE(a == nullptr);
    }
    EXPECT_EQ(object.Refs, 1);
    auto adopted = UnknownPtr<FakeObject>::Attach(&object);
    EXPECT_EQ(object.Refs, 1);
    adopted.Detach();
    EXPECT_EQ(object.Refs, 1);
}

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
        held.QueryAs<Other>(7);
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Interface not supported");
    }
}
