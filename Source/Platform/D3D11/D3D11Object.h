#pragma once
// Internal to the D3D11 layer: what every object of the layer shares.
//   ObjectBase   reference count, private data (debug name), live-object registration
//   ComImpl      IUnknown for a class that implements the interfaces Bases...
//   ChildImpl    ComImpl plus ID3D11DeviceChild/IDXGIObject private data and the owning device
// Reference counts are atomic; private data has its own lock, so any thread may name an object.
#include "Platform/D3D11/D3D11.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace D3D11Layer
{
    class Device;

    class ObjectBase
    {
    public:
        // typeName is the interface name reports show ("ID3D11Buffer"); liveId the message id the
        // live-object report posts for it.
        ObjectBase(const char* typeName, D3D11_MESSAGE_ID liveId);
        virtual ~ObjectBase();
        ObjectBase(const ObjectBase&) = delete;
        ObjectBase& operator=(const ObjectBase&) = delete;

        ULONG AddRefImpl() { return ++m_RefCount; }
        ULONG ReleaseImpl();
        ULONG RefCount() const { return m_RefCount.load(); }

        HRESULT GetPrivateDataImpl(REFGUID guid, UINT* dataSize, void* data);
        HRESULT SetPrivateDataImpl(REFGUID guid, UINT dataSize, const void* data);
        HRESULT SetPrivateDataInterfaceImpl(REFGUID guid, const IUnknown* data);

        std::string DebugName() const;
        const char* TypeName() const { return m_TypeName; }
        D3D11_MESSAGE_ID LiveMessageId() const { return m_LiveId; }
        // The interface pointer QueryInterface hands out for riid, or null.
        virtual void* FindInterface(REFIID riid) = 0;
        // The device whose info queue reports this object (null for objects of no device).
        virtual Device* OwnerDevice() const { return nullptr; }

        // Every live object of the layer, in creation order, under the registry lock.
        static void ForEachLive(const std::function<void(const ObjectBase&)>& visit);

    protected:
        // Called when the count reaches zero; deletes the object unless an owner keeps it.
        virtual void OnFinalRelease() { delete this; }
        // Called (under no lock) after the debug name changed, to label the GL object.
        virtual void OnDebugNameChanged() {}

    private:
        struct PrivateEntry
        {
            GUID Key;
            std::vector<std::uint8_t> Bytes;
            IUnknown* Interface = nullptr;
        };
        void ClearPrivateData();
        // Replaces the entry of guid by bytes or an interface (both null: removes it); returns the
        // interface the entry held before, for the caller to release outside the lock.
        IUnknown* StorePrivate(REFGUID guid, const void* bytes, UINT size, IUnknown* held);

        std::atomic<ULONG> m_RefCount{1};
        const char* m_TypeName;
        D3D11_MESSAGE_ID m_LiveId;
        mutable std::mutex m_PrivateLock;
        std::vector<PrivateEntry> m_PrivateData;
        ObjectBase* m_PrevLive = nullptr;
        ObjectBase* m_NextLive = nullptr;
    };

    template <class... Bases> class ComImpl : public Bases..., public ObjectBase
    {
    public:
        using ObjectBase::ObjectBase;
        HRESULT QueryInterface(REFIID riid, void** object) override
        {
            if (!object)
                return E_POINTER;
            *object = FindInterface(riid);
            if (!*object)
                return E_NOINTERFACE;
            AddRefImpl();
            return S_OK;
        }
        ULONG AddRef() override { return AddRefImpl(); }
        ULONG Release() override { return ReleaseImpl(); }
    };

    namespace Detail
    {
        template <class Self, class First, class... Rest> void* FindListed(Self* self, REFIID riid)
        {
            if constexpr (!std::is_same_v<First, IUnknown>)
                if (riid == UuidOf<First>())
                    return static_cast<First*>(self);
            if constexpr (sizeof...(Rest) > 0)
                return FindListed<Self, Rest...>(self, riid);
            else
                return nullptr;
        }
    } // namespace Detail

    // Interface pointer of this object for riid among the listed interfaces, or null. IUnknown is
    // always answered, through the first (primary) interface, so it has one identity.
    template <class Self, class Primary, class... Rest> void* FindAmong(Self* self, REFIID riid)
    {
        if (riid == IID_IUnknown)
            return static_cast<IUnknown*>(static_cast<Primary*>(self));
        return Detail::FindListed<Self, Primary, Rest...>(self, riid);
    }

    // ID3D11DeviceChild::GetDevice, answered from the owning device. Only Direct3D device
    // children have it: the DXGI objects have GetDevice(riid, out) of their own, or none.
    template <class... Bases> class DeviceChildImpl : public ComImpl<Bases...>
    {
    public:
        using ComImpl<Bases...>::ComImpl;
        void GetDevice(ID3D11Device** device) override;
    };

    template <class... Bases>
    using ChildBase = std::conditional_t<(std::is_base_of_v<ID3D11DeviceChild, Bases> || ...),
                                         DeviceChildImpl<Bases...>, ComImpl<Bases...>>;

    // A device child keeps its device alive (internal reference) until it is destroyed.
    template <class... Bases> class ChildImpl : public ChildBase<Bases...>
    {
    public:
        ChildImpl(Device* device, const char* typeName, D3D11_MESSAGE_ID liveId);
        ~ChildImpl() override;

        HRESULT GetPrivateData(REFGUID guid, UINT* dataSize, void* data) override
        {
            return this->GetPrivateDataImpl(guid, dataSize, data);
        }
        HRESULT SetPrivateData(REFGUID guid, UINT dataSize, const void* data) override
        {
            return this->SetPrivateDataImpl(guid, dataSize, data);
        }
        HRESULT SetPrivateDataInterface(REFGUID guid, const IUnknown* data) override
        {
            return this->SetPrivateDataInterfaceImpl(guid, data);
        }
        Device* OwnerDevice() const override { return m_Device; }
        Device& GetOwner() const { return *m_Device; }

    private:
        Device* m_Device;
    };

    // Owning pointer to a layer object: one reference, given back on reset.
    template <class T> class Ref
    {
    public:
        Ref() = default;
        explicit Ref(T* adopted) : m_Ptr(adopted) {}
        Ref(const Ref& other) : m_Ptr(other.m_Ptr)
        {
            if (m_Ptr)
                m_Ptr->AddRefImpl();
        }
        Ref& operator=(const Ref& other)
        {
            Assign(other.m_Ptr);
            return *this;
        }
        ~Ref() { Reset(); }
        void Assign(T* ptr)
        {
            if (ptr == m_Ptr)
                return;
            if (ptr)
                ptr->AddRefImpl();
            Reset();
            m_Ptr = ptr;
        }
        void Reset()
        {
            if (m_Ptr)
                std::exchange(m_Ptr, nullptr)->ReleaseImpl();
        }
        T* Get() const { return m_Ptr; }
        T* operator->() const { return m_Ptr; }
        explicit operator bool() const { return m_Ptr != nullptr; }

    private:
        T* m_Ptr = nullptr;
    };

    // Hands a new object to the caller's out pointer, or just validates when out is null (a
    // Direct3D create call with a null out pointer only checks the description: S_FALSE).
    template <class Interface, class Impl> HRESULT HandOut(Impl* object, Interface** out)
    {
        if (!out)
        {
            object->ReleaseImpl();
            return S_FALSE;
        }
        *out = static_cast<Interface*>(object);
        return S_OK;
    }
} // namespace D3D11Layer
