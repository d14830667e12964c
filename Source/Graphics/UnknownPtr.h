#pragma once
// Graphics::UnknownPtr<T>: owns one COM-style reference (AddRef/Release) to a Direct3D 11 or
// DXGI object, or nothing. Copying adds a reference, assigning and destroying release the old
// one, moving transfers it; comparisons compare the raw pointers.
//
// Works over any T with AddRef() and Release() (and QueryInterface(iid, void**) returning an
// HRESULT-like signed 32-bit result for the queries), so it does not depend on the graphics
// layer's headers. Not synchronised: a holder belongs to one thread at a time; the reference
// counts themselves are the object's business.
#include <cstdint>
#include <stdexcept>
#include <utility>

namespace Graphics
{
    namespace detail
    {
        // E_NOINTERFACE: the object does not offer the asked interface.
        constexpr std::int32_t NoInterfaceResult = std::int32_t(0x80004002u);
    }

    template <typename T>
    class UnknownPtr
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
        template <typename I, typename Iid>
        I* TryQueryAs(const Iid& iid) const
        {
            if (!m_Ptr)
                return nullptr;
            void* result = nullptr;
            const auto hr = std::int32_t(m_Ptr->QueryInterface(iid, &result));
            if (hr == detail::NoInterfaceResult)
                return nullptr;
            if (hr < 0)
                throw std::runtime_error("QueryInterface call failed");
            return static_cast<I*>(result);
        }

        // As TryQueryAs, held; an absent interface throws std::runtime_error "Interface not supported".
        template <typename I, typename Iid>
        UnknownPtr<I> QueryAs(const Iid& iid) const
        {
            I* result = TryQueryAs<I>(iid);
            if (!result)
                throw std::runtime_error("Interface not supported");
            return UnknownPtr<I>::Attach(result);
        }

        friend bool operator==(const UnknownPtr& a, const UnknownPtr& b) { return a.m_Ptr == b.m_Ptr; }
        friend bool operator==(const UnknownPtr& a, std::nullptr_t) { return a.m_Ptr == nullptr; }
        friend bool operator<(const UnknownPtr& a, const UnknownPtr& b) { return a.m_Ptr < b.m_Ptr; }

    private:
        T* m_Ptr = nullptr;
    };
}
