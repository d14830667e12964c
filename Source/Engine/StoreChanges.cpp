#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/StoreChanges.h"

#include "Engine/KeptAnswers.h"
#include "Utility/Assert.h"

namespace Engine
{
    namespace
    {
        std::uint64_t s_StoreVersion = 0;
        // The last answers of FindGameObjectByName for names that no object (0) or exactly one
        // object has: such an answer does not depend on the store's order, so it holds until an
        // object takes or leaves the name.
        KeptAnswers<std::uint64_t> s_NameAnswers;
        bool s_ClearingAll = false;
    } // namespace

    std::uint64_t StoreVersion()
    {
        RC_ASSERT_MAIN_THREAD("Engine::StoreVersion");
        return s_StoreVersion;
    }

    void NoteStoreChange() { ++s_StoreVersion; }

    void NoteNameChange(std::string_view name)
    {
        if (s_ClearingAll)
            return;
        s_NameAnswers.Forget(name);
    }

    const std::uint64_t* FindKeptNameAnswer(std::string_view name) { return s_NameAnswers.Find(name); }

    void KeepNameAnswer(std::string_view name, std::uint64_t id) { s_NameAnswers.Keep(name, id); }

    void BeginClearingAll() { s_ClearingAll = true; }

    void EndClearingAll()
    {
        s_NameAnswers.Clear();
        s_ClearingAll = false;
    }

    bool CanReachOtherObjects() { return !s_ClearingAll; }
} // namespace Engine
