/*
 * Keeps a bounded, mutex-guarded queue of debug messages. When the limit is reached, the oldest
 * messages are dropped and counted. Allow and deny filters are applied only when messages are
 * read, never when they are posted. GetMessage and the filtered count both index the same filtered
 * view, and GetMessage packs a record and its text into one caller buffer, with a null buffer
 * acting as a size query. Filter entries build up across calls until ClearRetrievalFilter resets
 * them.
 */
#include "Platform/D3D11/D3D11InfoQueue.h"

#include <algorithm>
#include <cstring>

namespace D3D11Layer
{
    namespace
    {
        // Linear search; the filter lists are plain vectors and duplicates in them are harmless
        // here.
        bool Contains(const std::vector<int>& list, int value)
        {
            return std::find(list.begin(), list.end(), value) != list.end();
        }
        // Copies enum values into an int list so categories, severities and ids share one
        // representation.
        template <class T> void Append(std::vector<int>& list, const T* values, UINT count)
        {
            // A null list adds nothing, even when its count is nonzero.
            if (!values)
                return;
            for (UINT i = 0; i < count; ++i)
                list.push_back(static_cast<int>(values[i]));
        }
    } // namespace

    // Every message is stored whether or not the current filters would hide it, so changing the
    // filters later can reveal it.
    void InfoQueue::Post(D3D11_MESSAGE_CATEGORY category, D3D11_MESSAGE_SEVERITY severity, D3D11_MESSAGE_ID id,
                         std::string text)
    {
        std::lock_guard lock(m_Lock);
        // With a limit of 0, nothing is kept, and each post counts as discarded.
        if (m_Limit == 0)
        {
            ++m_Discarded;
            return;
        }
        // At the limit the oldest message makes room for the new one.
        while (m_Messages.size() >= m_Limit)
        {
            m_Messages.pop_front();
            ++m_Discarded;
        }
        // The text is moved in, so the caller's string is consumed.
        m_Messages.push_back(Message{category, severity, id, std::move(text)});
    }

    // Lowering the limit trims the oldest messages at once. For example, 5 stored with a new limit
    // of 3 drops 2 and adds 2 to the discard count. A limit of 0 empties the queue.
    HRESULT InfoQueue::SetMessageCountLimit(UINT64 limit)
    {
        std::lock_guard lock(m_Lock);
        m_Limit = limit;
        while (m_Messages.size() > m_Limit)
        {
            m_Messages.pop_front();
            ++m_Discarded;
        }
        return S_OK;
    }

    UINT64 InfoQueue::GetMessageCountLimit()
    {
        std::lock_guard lock(m_Lock);
        return m_Limit;
    }

    // Also zeroes the discard count, while the limit and filters stay as they are.
    void InfoQueue::ClearStoredMessages()
    {
        std::lock_guard lock(m_Lock);
        m_Messages.clear();
        m_Discarded = 0;
    }

    // Callers must already hold m_Lock, because this reads the filter lists without locking. Deny
    // wins over allow, so a severity that is in both lists is rejected.
    bool InfoQueue::Allowed(const Message& m) const
    {
        if (Contains(m_Deny.Categories, m.Category) || Contains(m_Deny.Severities, m.Severity) ||
            Contains(m_Deny.Ids, m.ID))
            return false;
        // A non-empty allow list of a kind lets only its entries through.
        if (!m_Allow.Categories.empty() && !Contains(m_Allow.Categories, m.Category))
            return false;
        if (!m_Allow.Severities.empty() && !Contains(m_Allow.Severities, m.Severity))
            return false;
        if (!m_Allow.Ids.empty() && !Contains(m_Allow.Ids, m.ID))
            return false;
        return true;
    }

    // The index counts only messages that pass the filter. For example, with A (denied), B and C
    // stored, index 1 returns C. A valid range is 0 up to
    // GetNumStoredMessagesAllowedByRetrievalFilter.
    HRESULT InfoQueue::GetMessage(UINT64 index, D3D11_MESSAGE* message, SIZE_T* messageByteLength)
    {
        // Rejected before locking, since the byte length is needed for both the size query and the
        // copy.
        if (!messageByteLength)
            return E_INVALIDARG;
        std::lock_guard lock(m_Lock);
        const Message* found = nullptr;
        UINT64 seen = 0;
        for (const Message& m : m_Messages)
        {
            if (!Allowed(m))
                continue;
            if (seen++ == index)
            {
                found = &m;
                break;
            }
        }
        // An index past the filtered messages gives E_INVALIDARG rather than an empty result.
        if (!found)
            return E_INVALIDARG;
        // The record plus the text and its terminator. A text of "abc" needs sizeof(D3D11_MESSAGE)
        // + 4 bytes.
        const SIZE_T needed = sizeof(D3D11_MESSAGE) + found->Text.size() + 1;
        // With a null buffer the call only reports the size, returning S_FALSE so callers can
        // allocate and call again.
        if (!message)
        {
            *messageByteLength = needed;
            return S_FALSE;
        }
        // A buffer that is too small leaves the stored length unchanged and copies nothing.
        if (*messageByteLength < needed)
            return DXGI_ERROR_MORE_DATA;
        // The description lives in the same block, right after the record.
        char* text = reinterpret_cast<char*>(message + 1);
        std::memcpy(text, found->Text.c_str(), found->Text.size() + 1);
        message->Category = found->Category;
        message->Severity = found->Severity;
        message->ID = found->ID;
        // pDescription points into the caller's own buffer, so it stays valid as long as that
        // buffer does.
        message->pDescription = text;
        message->DescriptionByteLength = found->Text.size() + 1;
        *messageByteLength = needed;
        return S_OK;
    }

    UINT64 InfoQueue::GetNumStoredMessages()
    {
        std::lock_guard lock(m_Lock);
        return m_Messages.size();
    }

    UINT64 InfoQueue::GetNumStoredMessagesAllowedByRetrievalFilter()
    {
        std::lock_guard lock(m_Lock);
        // Applies the same Allowed test as GetMessage, so the two agree on which messages exist.
        return static_cast<UINT64>(
            std::count_if(m_Messages.begin(), m_Messages.end(), [this](const Message& m) { return Allowed(m); }));
    }

    UINT64 InfoQueue::GetNumMessagesDiscardedByMessageCountLimit()
    {
        std::lock_guard lock(m_Lock);
        return m_Discarded;
    }

    // Entries are appended to the current lists rather than replacing them; a null filter is
    // rejected.
    HRESULT InfoQueue::AddRetrievalFilterEntries(const D3D11_INFO_QUEUE_FILTER* filter)
    {
        if (!filter)
            return E_INVALIDARG;
        std::lock_guard lock(m_Lock);
        Append(m_Allow.Categories, filter->AllowList.pCategoryList, filter->AllowList.NumCategories);
        Append(m_Allow.Severities, filter->AllowList.pSeverityList, filter->AllowList.NumSeverities);
        Append(m_Allow.Ids, filter->AllowList.pIDList, filter->AllowList.NumIDs);
        Append(m_Deny.Categories, filter->DenyList.pCategoryList, filter->DenyList.NumCategories);
        Append(m_Deny.Severities, filter->DenyList.pSeverityList, filter->DenyList.NumSeverities);
        Append(m_Deny.Ids, filter->DenyList.pIDList, filter->DenyList.NumIDs);
        return S_OK;
    }

    // Empty allow and deny lists let every stored message through.
    void InfoQueue::ClearRetrievalFilter()
    {
        std::lock_guard lock(m_Lock);
        m_Allow = {};
        m_Deny = {};
    }
} // namespace D3D11Layer
