/*
 * Connects the skeletal animation runtime to the game. An object built during static
 * initialisation hands the runtime its allocation, error-report and atlas-page callbacks.
 * Allocations go through the lazily created private heap. Each atlas page's texture handle is
 * moved into a heap-allocated node of a lock-guarded list, and the node's handle address becomes
 * the page's renderer object, so disposal finds and deletes the node by that address. Reflection
 * records for three runtime enumerations let editors name their values, and a console command and
 * a count accessor expose heap statistics and the number of listed page textures.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Skeleton/SpineRuntimeGlue.h"

#include "Graphics/Textures/Texture.h"
#include "Graphics/Textures/TextureConfigFile.h"
#include "Platform/Win32/Win32.h"
#include "Utility/ConVar.h"
#include "Utility/Log.h"
#include "Utility/MemoryHeap.h"
#include "Utility/ReflectBuilders.h"

#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

UTILITY_REFLECT_ENUM(spAttachmentType, "spAttachmentType", "enum spAttachmentType", {"SP_ATTACHMENT_REGION", 0},
                     {"SP_ATTACHMENT_BOUNDING_BOX", 1}, {"SP_ATTACHMENT_MESH", 2}, {"SP_ATTACHMENT_LINKED_MESH", 3},
                     {"SP_ATTACHMENT_PATH", 4}, {"SP_ATTACHMENT_POINT", 5}, {"SP_ATTACHMENT_CLIPPING", 6})
UTILITY_REFLECT_ENUM(spBlendMode, "spBlendMode", "enum spBlendMode", {"SP_BLEND_MODE_NORMAL", 0},
                     {"SP_BLEND_MODE_ADDITIVE", 1}, {"SP_BLEND_MODE_MULTIPLY", 2}, {"SP_BLEND_MODE_SCREEN", 3})
UTILITY_REFLECT_ENUM(spMixBlend, "spMixBlend", "enum spMixBlend", {"SP_MIX_BLEND_SETUP", 0}, {"SP_MIX_BLEND_FIRST", 1},
                     {"SP_MIX_BLEND_REPLACE", 2}, {"SP_MIX_BLEND_ADD", 3})

namespace Graphics
{
    namespace
    {
        // The page textures of every atlas, newest first. Atlases are made on loading threads
        // and disposed on the main thread (or on a loading thread when a load fails), so every
        // change holds the lock. The nodes stay put while listed: pages point into them.
        struct PageTextureNode
        {
            // Owned by the node, so deleting the node destroys the texture handle.
            Texture handle;
            PageTextureNode* next;
        };

        // Singly linked, so pushing never moves existing nodes; the address Push returns stays
        // valid until Remove deletes that node.
        class PageTextureList
        {
        public:
            PageTextureList() = default;
            PageTextureList(const PageTextureList&) = delete;
            PageTextureList& operator=(const PageTextureList&) = delete;
            // Releases what is left at program exit.
            ~PageTextureList()
            {
                while (m_Head)
                {
                    PageTextureNode* next = m_Head->next;
                    delete m_Head;
                    m_Head = next;
                }
            }

            // The node is allocated and the texture moved in before the lock is taken, so the lock
            // covers only the link and count updates; the returned pointer is what
            // CreatePageTexture stores in rendererObject.
            Texture* Push(Texture texture)
            {
                auto* node = new PageTextureNode{std::move(texture), nullptr};
                std::lock_guard lock(m_Mutex);
                node->next = m_Head;
                m_Head = node;
                ++m_Count;
                return &node->handle;
            }

            // Removes every node holding this handle.
            void Remove(const void* handle)
            {
                PageTextureNode* removed = nullptr;
                {
                    std::lock_guard lock(m_Mutex);
                    // Walks by pointer-to-link so unlinking the head and an inner node is the same
                    // assignment; link advances only when the node stays, because after an unlink
                    // *link already names the next node.
                    for (PageTextureNode** link = &m_Head; *link;)
                    {
                        PageTextureNode* node = *link;
                        // Matched by address, not by value: a null handle, or one never pushed,
                        // matches nothing and the call does nothing.
                        if (&node->handle == handle)
                        {
                            *link = node->next;
                            // Unlinked nodes are chained through their own next field, so
                            // collecting them needs no allocation.
                            node->next = removed;
                            removed = node;
                            --m_Count;
                        }
                        else
                            link = &node->next;
                    }
                }
                // The handles are released outside the lock.
                while (removed)
                {
                    PageTextureNode* next = removed->next;
                    delete removed;
                    removed = next;
                }
            }

            std::size_t Count()
            {
                std::lock_guard lock(m_Mutex);
                return m_Count;
            }

        private:
            std::mutex m_Mutex;
            PageTextureNode* m_Head = nullptr;
            std::size_t m_Count = 0;
        };

        // A function-local static, so the list exists by the first callback regardless of static
        // initialisation order, and its construction is thread-safe.
        PageTextureList& PageTextures()
        {
            static PageTextureList list;
            return list;
        }

        void CreatePageTexture(spAtlasPage* page, const char* path)
        {
            // The page path gets two parent steps in front; for example, the page path
            // "hero/hero.png" becomes the texture name "../../hero/hero.png".
            auto config = std::make_shared<TextureConfigFile>("../../" + std::string(path));
            // The draw blends normal slots as premultiplied colour.
            config->MultiplyAlpha = true;
            Texture texture;
            // Only std::bad_function_call is caught, which is what calling an empty std::function
            // throws; the log reports it as a missing texture manager, and rendererObject is then
            // left unchanged, so disposal later removes nothing.
            try
            {
                texture = Texture(std::move(config), ResourceCreateMode::GetOrCreate);
            }
            catch (const std::bad_function_call&)
            {
                Utility::LogError() << "Spine error: no texture manager for the atlas page " << path << std::endl;
                return;
            }
            page->rendererObject = PageTextures().Push(std::move(texture));
        }

        // Passes the stored handle address straight to Remove; pages whose texture creation failed
        // match no node.
        void DisposePageTexture(spAtlasPage* page) { PageTextures().Remove(page->rendererObject); }

        void Report(const char* text) { Utility::LogError() << "Spine error: " << text << std::endl; }

        // Each runtime allocation entry point forwards to the one private heap; the debug variant
        // ignores the file and line it receives.
        void* Allocate(std::size_t size) { return GetSpineHeap().Allocate(size); }
        void* DebugAllocate(std::size_t size, const char*, int) { return GetSpineHeap().Allocate(size); }
        void* Reallocate(void* block, std::size_t size) { return GetSpineHeap().Reallocate(block, size); }
        void Free(void* block) { GetSpineHeap().Free(block); }

        // Points the runtime at the game's services before anything can call it.
        struct InstallGlue
        {
            // The callbacks reach the heap and the page list only through function-local statics,
            // so neither needs to exist yet when the callbacks are installed.
            InstallGlue()
            {
                _spSetMalloc(&Allocate);
                _spSetDebugMalloc(&DebugAllocate);
                _spSetRealloc(&Reallocate);
                _spSetFree(&Free);
                spSetErrorReport(&Report);
                spSetAtlasPageTextureCallbacks(&CreatePageTexture, &DisposePageTexture);
            }
        };
        const InstallGlue s_InstallGlue;

        // Registered with an empty help text; it runs ShowSpineHeapInfo without arguments.
        Utility::ConCommand mem_show_spine("mem_show_spine", Utility::ConCommand::NoArgsHandler(&ShowSpineHeapInfo),
                                           "");
    } // namespace

    Utility::MemoryHeap& GetSpineHeap()
    {
        static Utility::MemoryHeap heap(true);
        return heap;
    }

    std::size_t GetSpinePageTextureCount() { return PageTextures().Count(); }

    void ShowSpineHeapInfo()
    {
        // The native handle is a Win32 heap, which is what lets the Win32 heap walk enumerate it.
        void* heap = GetSpineHeap().NativeHandle();
        std::size_t blocks = 0;
        double overhead = 0, allocated = 0, uncommitted = 0, unknown = 0;
        // Zero-initialised because HeapWalk starts from the first entry when lpData is null, then
        // continues from the entry it last filled.
        Win32::PROCESS_HEAP_ENTRY entry{};
        // Locking keeps other threads from changing the heap between HeapWalk calls; the loop ends
        // when HeapWalk returns false, at the end of the heap or on failure.
        Win32::HeapLock(heap);
        while (Win32::HeapWalk(heap, &entry))
        {
            ++blocks;
            overhead += entry.cbOverhead;
            // Busy entries and entries with no flags add their data size to allocated. Region
            // entries add their committed and uncommitted sizes, uncommitted ranges count as
            // uncommitted, and anything else is unknown.
            if ((entry.wFlags & Win32::PROCESS_HEAP_ENTRY_BUSY) || entry.wFlags == 0)
                allocated += entry.cbData;
            else if (entry.wFlags & Win32::PROCESS_HEAP_REGION)
            {
                allocated += entry.Region.dwCommittedSize;
                uncommitted += entry.Region.dwUnCommittedSize;
            }
            else if (entry.wFlags & Win32::PROCESS_HEAP_UNCOMMITTED_RANGE)
                uncommitted += entry.cbData;
            else
                unknown += entry.cbData;
        }
        Win32::HeapUnlock(heap);
        // The sums are doubles, so division keeps fractions: 3,145,728 bytes prints as 3 MB and
        // 524,288 as 0.5 MB.
        constexpr double MiB = 1024.0 * 1024.0;
        Utility::LogInfo() << "Spine heap info:"
                           << "\n\tTotal blocks: " << blocks << "\n\t    Overhead: " << overhead / MiB
                           << " MB\n\t   Allocated: " << allocated / MiB << " MB\n\t Uncommitted: " << uncommitted / MiB
                           << " MB\n\t     Unknown: " << unknown / MiB << " MB" << std::endl;
    }

    // Return the reflection records registered at the top of this file, which carry the runtime's
    // numeric values.
    const Utility::ReflectEnum& GetSpineAttachmentTypeEnum() { return Utility::GetReflectEnum<spAttachmentType>(); }
    const Utility::ReflectEnum& GetSpineBlendModeEnum() { return Utility::GetReflectEnum<spBlendMode>(); }
} // namespace Graphics
