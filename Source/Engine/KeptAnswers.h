#pragma once
// Up to 16 answers keyed by a text, for the few texts the game asks the game-object store about
// again and again; a new answer pushes out the oldest.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine
{
    template <class Answer> class KeptAnswers
    {
    public:
        Answer* Find(std::string_view key)
        {
            const auto kept = std::find_if(m_Answers.begin(), m_Answers.end(),
                                           [key](const Entry& entry) { return entry.Key == key; });
            return kept == m_Answers.end() ? nullptr : &kept->Value;
        }
        Answer& Keep(std::string_view key, Answer answer)
        {
            if (m_Answers.size() == Capacity)
                m_Answers.erase(m_Answers.begin());
            return m_Answers.emplace_back(Entry{std::string(key), std::move(answer)}).Value;
        }
        void Forget(std::string_view key)
        {
            std::erase_if(m_Answers, [key](const Entry& entry) { return entry.Key == key; });
        }
        void Clear() { m_Answers.clear(); }

    private:
        static constexpr std::size_t Capacity = 16;
        struct Entry
        {
            std::string Key;
            Answer Value;
        };
        std::vector<Entry> m_Answers;
    };
} // namespace Engine
