/*
 * Declares InfoQueue, which stores posted debug messages and serves the ID3D11InfoQueue-style
 * calls, with one mutex guarding all of its state.
 */
#pragma once
// Internal to the D3D11 layer: the message store behind ID3D11InfoQueue. Any thread may post;
// the device forwards the ID3D11InfoQueue calls here.
#include "Platform/D3D11/D3D11.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace D3D11Layer
{
    class InfoQueue
    {
    public:
        void Post(D3D11_MESSAGE_CATEGORY category, D3D11_MESSAGE_SEVERITY severity, D3D11_MESSAGE_ID id,
                  std::string text);

        HRESULT SetMessageCountLimit(UINT64 limit);
        UINT64 GetMessageCountLimit();
        void ClearStoredMessages();
        HRESULT GetMessage(UINT64 index, D3D11_MESSAGE* message, SIZE_T* messageByteLength);
        UINT64 GetNumStoredMessages();
        UINT64 GetNumStoredMessagesAllowedByRetrievalFilter();
        UINT64 GetNumMessagesDiscardedByMessageCountLimit();
        HRESULT AddRetrievalFilterEntries(const D3D11_INFO_QUEUE_FILTER* filter);
        void ClearRetrievalFilter();

    private:
        // A stored message, which keeps its own copy of the text.
        struct Message
        {
            D3D11_MESSAGE_CATEGORY Category;
            D3D11_MESSAGE_SEVERITY Severity;
            D3D11_MESSAGE_ID ID;
            std::string Text;
        };
        // Filter values are kept as ints so the three kinds can share Contains and Append.
        struct FilterList
        {
            std::vector<int> Categories;
            std::vector<int> Severities;
            std::vector<int> Ids;
        };
        bool Allowed(const Message& m) const;

        // Guards every member below, the filter lists included.
        std::mutex m_Lock;
        std::deque<Message> m_Messages;
        UINT64 m_Limit = D3D11_INFO_QUEUE_DEFAULT_MESSAGE_COUNT_LIMIT;
        // Counts messages dropped by the limit; ClearStoredMessages resets it.
        UINT64 m_Discarded = 0;
        // An empty list of a kind places no restriction on that kind.
        FilterList m_Allow;
        FilterList m_Deny;
    };
} // namespace D3D11Layer
