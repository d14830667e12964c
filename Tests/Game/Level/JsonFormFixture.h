#pragma once
// Shared pieces of the component JSON form tests: the component fixture, writing objects to text
// and reading them back, and an object that carries every component type with a JSON form, each
// with values that differ from its constructor's.
#include "Common/ComponentFixture.h"
#include "Game/Level/GameObjectJson.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace TestSupport
{
    class JsonFormTest : public ComponentFixture
    {
    protected:
        // {"GameObjects": [the objects' forms]}.
        static std::string Write(const std::vector<std::uint64_t>& ids)
        {
            return Serialization::WriteGameObjectsToString(ids);
        }
        static std::string Write(std::uint64_t id) { return Write(std::vector<std::uint64_t>{id}); }
        // The objects of such a document; fails the test unless exactly count objects were made.
        static std::vector<std::uint64_t> Read(std::string_view text, std::size_t count = 1)
        {
            std::vector<std::uint64_t> ids = Serialization::ReadGameObjectsFromString(text, "test text");
            EXPECT_EQ(ids.size(), count) << text;
            return ids;
        }
        // One object form in a document.
        static std::uint64_t ReadOne(std::string_view objectForm)
        {
            const std::vector<std::uint64_t> ids = Read("{\"GameObjects\": [" + std::string(objectForm) + "]}");
            return ids.empty() ? 0 : ids.front();
        }

    public:
        // ReadOne for helpers outside the fixture.
        static std::uint64_t ReadOneForTest(std::string_view objectForm) { return ReadOne(objectForm); }

    protected:
        // The live components of every pool.
        static std::uint64_t LiveComponents();

        // An object named name with a component of each of the 42 types of the object form.
        static std::uint64_t MakeEveryComponent(const std::string& name);
    };
} // namespace TestSupport
