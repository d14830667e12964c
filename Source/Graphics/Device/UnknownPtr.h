#pragma once
// Graphics::UnknownPtr<T>: owns one COM-style reference (AddRef/Release) to a Direct3D 11 or
// DXGI object, or nothing. Copying adds a reference, assigning and destroying release the old
// one, moving transfers it; comparisons compare the raw pointers.
//
// The one-argument queries and debug-name operations use the Direct3D 11 layer's interfaces and
// ids (Platform/D3D11/D3D11.h). Their general forms, which take the interface types and ids as
// arguments, work over any T with AddRef() and Release() (and QueryInterface(iid, void**)
// returning an HRESULT-like signed 32-bit result). Not synchronised: a holder belongs to one
// thread at a time; the reference counts themselves are the object's business.
#include "Platform/D3D11/D3D11.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace Graphics
{
    template <typename T> class UnknownPtr
    {
    public:
        UnknownPtr() = default;
        UnknownPtr(std::nullptr_t) {}
        // Takes a new reference to `ptr`.
        explicit UnknownPtr(T* ptr) : m_Ptr(ptr)
        {
            if (m_Ptr)
                m_Ptr->AddRef();
        }
        UnknownPtr(const UnknownPtr& other) : UnknownPtr(other.m_Ptr) {}
        UnknownPtr(UnknownPtr&& other) noexcept : m_Ptr(std::exchange(other.m_Ptr, nullptr)) {}
        ~UnknownPtr() { Reset(); }

        UnknownPtr& operator=(const UnknownPtr& other)
        {
            if (this != &other)
            {
                // Take the new reference first: `other` may be held only through this holder.
                T* incoming = other.m_Ptr;
                if (incoming)
                    incoming->AddRef();
                Reset();
                m_Ptr = incoming;
            }
            return *this;
        }
        UnknownPtr& operator=(UnknownPtr&& other) noexcept
        {
            if (this != &other)
            {
                Reset();
                m_Ptr = std::exchange(other.m_Ptr, nullptr);
            }
            return *this;
        }
        UnknownPtr& operator=(std::nullptr_t)
        {
            Reset();
            return *this;
        }

        // Adopts a reference the caller already owns (as a Create or QueryInterface call returns).
        static UnknownPtr Attach(T* owned)
        {
            UnknownPtr holder;
            holder.m_Ptr = owned;
            return holder;
        }
        // Gives up the reference without releasing it.
        T* Detach() { return std::exchange(m_Ptr, nullptr); }

        void Reset()
        {
            if (T* old = std::exchange(m_Ptr, nullptr))
                old->Release();
        }

        T* Get() const { return m_Ptr; }
        T* operator->() const { return m_Ptr; }
        explicit operator bool() const { return m_Ptr != nullptr; }

        // The held object's interface I with a new reference the caller owns, or null when
        // nothing is held or the object does not offer it. Any other failure of QueryInterface
        // throws std::runtime_error "QueryInterface call failed".
        template <typename I, typename Iid> I* TryQueryAs(const Iid& iid) const
        {
            if (!m_Ptr)
                return nullptr;
            void* result = nullptr;
            const auto hr = std::int32_t(m_Ptr->QueryInterface(iid, &result));
            if (hr == E_NOINTERFACE)
                return nullptr;
            if (hr < 0)
                throw std::runtime_error("QueryInterface call failed");
            return static_cast<I*>(result);
        }

        // The layer's interface I, asked for by its own id.
        template <typename I> I* TryQueryAs() const { return TryQueryAs<I>(UuidOf<I>()); }

        // As TryQueryAs, held; an absent interface throws std::runtime_error "Interface not supported".
        template <typename I, typename Iid> UnknownPtr<I> QueryAs(const Iid& iid) const
        {
            I* result = TryQueryAs<I>(iid);
            if (!result)
                throw std::runtime_error("Interface not supported");
            return UnknownPtr<I>::Attach(result);
        }
        template <typename I> UnknownPtr<I> QueryAs() const { return QueryAs<I>(UuidOf<I>()); }

        // Debug names: the object's private data under WKPDID_D3DDebugObjectName, the text's bytes
        // without a terminating zero, stored through ID3D11DeviceChild or else IDXGIObject and
        // read through ID3D11DeviceChild only (an object that is only a DXGI object can be named
        // but reads back as unnamed). Callers ignore SetDebugName's result.
        bool SetDebugName(std::string_view name) const
        {
            return SetDebugName<ID3D11DeviceChild, IDXGIObject>(name, IID_ID3D11DeviceChild, IID_IDXGIObject,
                                                                WKPDID_D3DDebugObjectName);
        }
        std::string GetDebugName(bool* found = nullptr) const
        {
            return GetDebugName<ID3D11DeviceChild>(IID_ID3D11DeviceChild, WKPDID_D3DDebugObjectName, found);
        }

        // The general forms of the two, over any interface types, ids and key.
        //
        // Stores the name through the device-child interface, or through the DXGI object when
        // the object is no device child or that call failed. False, with nothing done, for an
        // empty holder or an object with neither interface.
        template <typename DeviceChild, typename DxgiObject, typename Iid, typename Key>
        bool SetDebugName(std::string_view name, const Iid& deviceChildId, const Iid& dxgiObjectId,
                          const Key& key) const
        {
            const auto size =
                std::uint32_t(std::min<std::size_t>(name.size(), std::numeric_limits<std::uint32_t>::max()));
            if (auto child = UnknownPtr<DeviceChild>::Attach(TryQueryAs<DeviceChild>(deviceChildId)))
                if (std::int32_t(child->SetPrivateData(key, size, name.data())) >= 0)
                    return true;
            if (auto object = UnknownPtr<DxgiObject>::Attach(TryQueryAs<DxgiObject>(dxgiObjectId)))
                return std::int32_t(object->SetPrivateData(key, size, name.data())) >= 0;
            return false;
        }

        // The name stored through the device-child interface (there is no DXGI fallback for
        // reading); empty, with *found cleared, when the object is no device child or has none.
        // Callers decide by the flag, not by emptiness.
        template <typename DeviceChild, typename Iid, typename Key>
        std::string GetDebugName(const Iid& deviceChildId, const Key& key, bool* found = nullptr) const
        {
            if (found)
                *found = false;
            auto child = UnknownPtr<DeviceChild>::Attach(TryQueryAs<DeviceChild>(deviceChildId));
            if (!child)
                return {};
            std::uint32_t size = 0;
            if (std::int32_t(child->GetPrivateData(key, &size, nullptr)) < 0)
                return {};
            std::string name(size, '\0');
            if (std::int32_t(child->GetPrivateData(key, &size, name.data())) < 0)
                return {};
            name.resize(std::min<std::size_t>(size, name.size()));
            if (found)
                *found = true;
            return name;
        }

        friend bool operator==(const UnknownPtr& a, const UnknownPtr& b) { return a.m_Ptr == b.m_Ptr; }
        friend bool operator==(const UnknownPtr& a, std::nullptr_t) { return a.m_Ptr == nullptr; }
        friend bool operator<(const UnknownPtr& a, const UnknownPtr& b) { return a.m_Ptr < b.m_Ptr; }

    private:
        T* m_Ptr = nullptr;
    };
} // namespace Graphics
