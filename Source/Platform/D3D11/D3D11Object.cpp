/*
 * Implements the shared base of every layer object. The constructor links each object into one
 * global doubly linked list in creation order, and the destructor unlinks it, so ForEachLive can
 * report live objects. An atomic count calls OnFinalRelease when it reaches zero. Private data
 * maps a GUID to either bytes or an interface that has been AddRef'd. Interface references leaving
 * the store are released only after m_PrivateLock is dropped, which keeps Release callbacks out of
 * that lock.
 */
#include "Platform/D3D11/D3D11Object.h"

#include <algorithm>
#include <cstring>

namespace D3D11Layer
{
    namespace
    {
        // Head and tail of the intrusive list threaded through each object's m_PrevLive and
        // m_NextLive.
        struct LiveRegistry
        {
            std::mutex Lock;
            ObjectBase* First = nullptr;
            ObjectBase* Last = nullptr;
        };
        // A function-local static is built on first use, so an object constructed during static
        // initialization still finds an initialized registry.
        LiveRegistry& Registry()
        {
            static LiveRegistry registry;
            return registry;
        }
    } // namespace

    // Appends at the tail, which keeps the list in creation order.
    ObjectBase::ObjectBase(const char* typeName, D3D11_MESSAGE_ID liveId) : m_TypeName(typeName), m_LiveId(liveId)
    {
        LiveRegistry& reg = Registry();
        std::lock_guard lock(reg.Lock);
        m_PrevLive = reg.Last;
        if (reg.Last)
            reg.Last->m_NextLive = this;
        else
            reg.First = this;
        reg.Last = this;
    }

    ObjectBase::~ObjectBase()
    {
        // Releases held interfaces before unlinking. Those releases run while this object is still
        // registered, and outside the registry lock.
        ClearPrivateData();
        LiveRegistry& reg = Registry();
        std::lock_guard lock(reg.Lock);
        (m_PrevLive ? m_PrevLive->m_NextLive : reg.First) = m_NextLive;
        (m_NextLive ? m_NextLive->m_PrevLive : reg.Last) = m_PrevLive;
    }

    // The visitor runs under the registry's non-recursive mutex, so it must not construct or
    // destroy layer objects, which would lock it again.
    void ObjectBase::ForEachLive(const std::function<void(const ObjectBase&)>& visit)
    {
        LiveRegistry& reg = Registry();
        std::lock_guard lock(reg.Lock);
        for (ObjectBase* o = reg.First; o; o = o->m_NextLive)
            visit(*o);
    }

    // Only the thread whose decrement reaches zero calls OnFinalRelease, so the object is
    // finalised once.
    ULONG ObjectBase::ReleaseImpl()
    {
        const ULONG left = --m_RefCount;
        if (left == 0)
            OnFinalRelease();
        return left;
    }

    // Swaps the entries out under the lock and then releases them. Interfaces are released without
    // m_PrivateLock held, in case a Release reaches back into this object.
    void ObjectBase::ClearPrivateData()
    {
        std::vector<PrivateEntry> old;
        {
            std::lock_guard lock(m_PrivateLock);
            old.swap(m_PrivateData);
        }
        for (PrivateEntry& e : old)
            if (e.Interface)
                e.Interface->Release();
    }

    // The caller's buffer size is updated in each outcome except an interface entry with a buffer
    // that is too small.
    HRESULT ObjectBase::GetPrivateDataImpl(REFGUID guid, UINT* dataSize, void* data)
    {
        if (!dataSize)
            return E_INVALIDARG;
        std::lock_guard lock(m_PrivateLock);
        for (PrivateEntry& e : m_PrivateData)
        {
            if (!(e.Key == guid))
                continue;
            if (e.Interface)
            {
                // For an interface entry, a null data pointer is a size query answered with the
                // pointer size.
                if (!data)
                {
                    *dataSize = sizeof(IUnknown*);
                    return S_OK;
                }
                if (*dataSize < sizeof(IUnknown*))
                    return DXGI_ERROR_MORE_DATA;
                // The caller receives its own reference and must release it.
                e.Interface->AddRef();
                std::memcpy(data, &e.Interface, sizeof(IUnknown*));
                *dataSize = sizeof(IUnknown*);
                return S_OK;
            }
            const UINT size = static_cast<UINT>(e.Bytes.size());
            if (data)
            {
                // When the buffer is too small, the needed size is written back alongside
                // DXGI_ERROR_MORE_DATA.
                if (*dataSize < size)
                {
                    *dataSize = size;
                    return DXGI_ERROR_MORE_DATA;
                }
                if (size)
                    std::memcpy(data, e.Bytes.data(), size);
            }
            *dataSize = size;
            return S_OK;
        }
        *dataSize = 0;
        return DXGI_ERROR_NOT_FOUND;
    }

    // Entries hold either bytes or an interface, never both. For example, storing bytes under a
    // key that held an interface clears that interface and returns it to be released.
    IUnknown* ObjectBase::StorePrivate(REFGUID guid, const void* bytes, UINT size, IUnknown* held)
    {
        std::lock_guard lock(m_PrivateLock);
        auto it = std::find_if(m_PrivateData.begin(), m_PrivateData.end(),
                               [&](const PrivateEntry& e) { return e.Key == guid; });
        if (!bytes && !held)
        {
            // Null data removes the entry.
            if (it == m_PrivateData.end())
                return nullptr;
            IUnknown* dropped = it->Interface;
            m_PrivateData.erase(it);
            return dropped;
        }
        if (it == m_PrivateData.end())
            it = m_PrivateData.insert(m_PrivateData.end(), PrivateEntry{guid, {}, nullptr});
        const auto* first = static_cast<const std::uint8_t*>(bytes);
        // A null bytes pointer stores an empty byte list, whatever size is passed.
        it->Bytes.assign(first, first + (bytes ? size : 0));
        return std::exchange(it->Interface, held);
    }

    HRESULT ObjectBase::SetPrivateDataImpl(REFGUID guid, UINT dataSize, const void* data)
    {
        // A zero size with null data is allowed and removes the entry; a nonzero size with null
        // data is rejected.
        if (dataSize && !data)
            return E_INVALIDARG;
        if (IUnknown* dropped = StorePrivate(guid, data, dataSize, nullptr))
            dropped->Release();
        // Runs after StorePrivate has released its lock, as OnDebugNameChanged expects.
        if (guid == WKPDID_D3DDebugObjectName)
            OnDebugNameChanged();
        return S_OK;
    }

    HRESULT ObjectBase::SetPrivateDataInterfaceImpl(REFGUID guid, const IUnknown* data)
    {
        IUnknown* held = const_cast<IUnknown*>(data);
        // AddRef comes first, so the stored entry owns its own reference; a null interface removes
        // the entry.
        if (held)
            held->AddRef();
        if (IUnknown* dropped = StorePrivate(guid, nullptr, 0, held))
            dropped->Release();
        return S_OK;
    }

    // Only a byte entry counts as a name. The bytes are copied verbatim, so any terminator the
    // caller stored becomes part of the string, and no name gives an empty string.
    std::string ObjectBase::DebugName() const
    {
        std::lock_guard lock(m_PrivateLock);
        for (const PrivateEntry& e : m_PrivateData)
            if (e.Key == WKPDID_D3DDebugObjectName && !e.Interface)
                return std::string(e.Bytes.begin(), e.Bytes.end());
        return {};
    }
} // namespace D3D11Layer
