// Skeleton JSON reader (3.7 export format) with the atlas attachment loader.
//
// Every value is checked while reading: types, counts, bone and slot names, vertex and triangle
// indices, keyframe order. The first problem ends the read with a message in the reader's error;
// whatever was built is freed.
#include "Platform/Spine/SpineInternal.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
    using SpineInternal::CopyString;
    using SpineInternal::New;
    using SpineInternal::NewArray;

    // RapidJSON's storage through the runtime's allocation hooks.
    struct HookAllocator
    {
        // Setting kNeedFree to true makes RapidJSON hand released blocks back through Free.
        static const bool kNeedFree = true;
        // A request for zero bytes returns null without calling the hook.
        void* Malloc(size_t size) { return size ? _spMalloc(size, __FILE__, __LINE__) : nullptr; }
        void* Realloc(void* block, size_t, size_t newSize)
        {
            // A new size of zero frees the old block and returns null instead of reallocating to
            // nothing.
            if (newSize == 0)
            {
                _spFree(block);
                return nullptr;
            }
            return _spRealloc(block, newSize);
        }
        static void Free(void* block) { _spFree(block); }
    };
    // The pool allocator frees nothing per value, so dropping a deep document never recurses.
    using Document =
        rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<HookAllocator>, HookAllocator>;
    using Value = Document::ValueType;

    // Holds the message of the first problem found. Fail throws it, and only
    // spSkeletonJson_readSkeletonData catches it, storing the text as the reader's error.
    struct ReadError
    {
        std::string text;
    };

    [[noreturn]] void Fail(std::string text) { throw ReadError{std::move(text)}; }

    // These deleters let unique_ptr hold half-built attachments, skins, animations and timelines.
    // When Fail throws midway, each of them is disposed through its own runtime dispose function.
    struct AttachmentDeleter
    {
        void operator()(spAttachment* attachment) const { SpineInternal::DisposeAttachment(attachment); }
    };
    using AttachmentPtr = std::unique_ptr<spAttachment, AttachmentDeleter>;
    struct SkinDeleter
    {
        void operator()(spSkin* skin) const { SpineInternal::DisposeSkin(skin); }
    };
    struct AnimationDeleter
    {
        void operator()(spAnimation* animation) const { SpineInternal::DisposeAnimation(animation); }
    };
    struct TimelineDeleter
    {
        void operator()(spTimeline* timeline) const { SpineInternal::DisposeTimeline(timeline); }
    };
    using TimelinePtr = std::unique_ptr<spTimeline, TimelineDeleter>;

    // Where a value sits in the file, for messages: "skin \"default\", slot \"body\"".
    const char* SkinOrDefault(const char* skin) { return skin ? skin : "default"; }

    std::string Quote(const char* text) { return std::string("\"") + text + "\""; }

    const Value* Member(const Value& object, const char* key)
    {
        auto found = object.FindMember(key);
        return found == object.MemberEnd() ? nullptr : &found->value;
    }

    // An absent key and a null value both give the fallback; any other non-number fails. The range
    // check keeps the cast to float finite: 1e39 is rejected instead of turning into infinity.
    float GetFloat(const Value& object, const char* key, float fallback, const std::string& where)
    {
        const Value* value = Member(object, key);
        if (!value || value->IsNull())
            return fallback;
        if (!value->IsNumber())
            Fail(where + ": \"" + key + "\" is not a number");
        double number = value->GetDouble();
        if (!std::isfinite(number) || std::fabs(number) > FLT_MAX)
            Fail(where + ": \"" + key + "\" is out of range");
        return static_cast<float>(number);
    }

    // IsInt accepts only whole numbers that fit in int, so 2.5 and 3e10 both fail. Absent or null
    // gives the fallback.
    int GetInt(const Value& object, const char* key, int fallback, const std::string& where)
    {
        const Value* value = Member(object, key);
        if (!value || value->IsNull())
            return fallback;
        if (!value->IsInt())
            Fail(where + ": \"" + key + "\" is not a whole number");
        return value->GetInt();
    }

    bool GetBool(const Value& object, const char* key, bool fallback, const std::string& where)
    {
        const Value* value = Member(object, key);
        if (!value || value->IsNull())
            return fallback;
        if (!value->IsBool())
            Fail(where + ": \"" + key + "\" is not true or false");
        return value->GetBool();
    }

    // The text, the fallback when absent or null.
    const char* GetString(const Value& object, const char* key, const char* fallback, const std::string& where)
    {
        const Value* value = Member(object, key);
        if (!value || value->IsNull())
            return fallback;
        if (!value->IsString())
            Fail(where + ": \"" + key + "\" is not text");
        if (std::strlen(value->GetString()) != value->GetStringLength())
            Fail(where + ": \"" + key + "\" holds a zero character");
        // The pointer lives inside the parsed document, which is destroyed when Read returns.
        // Callers copy the text with CopyString or into a std::string before keeping it.
        return value->GetString();
    }

    // Unlike the scalar getters, a missing list is an error rather than a fallback.
    const Value& GetArray(const Value& object, const char* key, const std::string& where)
    {
        const Value* value = Member(object, key);
        if (!value || !value->IsArray())
            Fail(where + ": \"" + key + "\" is missing or not a list");
        return *value;
    }

    void CheckObject(const Value& value, const std::string& where)
    {
        if (!value.IsObject())
            Fail(where + " is not an object");
    }

    // Returns the value of one hex digit in either case, or -1 for any other character.
    int HexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // "rrggbbaa" (alpha may be left out).
    spColor ParseColor(const char* text, const std::string& where)
    {
        size_t length = std::strlen(text);
        // Example: "ff800080" gives r 1, g 128/255 ≈ 0.502, b 0 and a ≈ 0.502. "ff8000" stops
        // after three channels, so alpha keeps its starting 1.
        if (length != 8 && length != 6)
            Fail(where + ": colour " + Quote(text) + " is not rrggbbaa");
        float channels[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < length / 2; ++i)
        {
            int high = HexDigit(text[i * 2]), low = HexDigit(text[i * 2 + 1]);
            if (high < 0 || low < 0)
                Fail(where + ": colour " + Quote(text) + " is not rrggbbaa");
            channels[i] = (high * 16 + low) / 255.0f;
        }
        return {channels[0], channels[1], channels[2], channels[3]};
    }

    spColor GetColor(const Value& object, const char* key, const std::string& where)
    {
        const char* text = GetString(object, key, nullptr, where);
        // A missing or null colour means opaque white.
        return text ? ParseColor(text, where) : spColor{1, 1, 1, 1};
    }

    // A list of numbers into hook storage (scaled).
    float* ReadFloats(const Value& list, float scale, const std::string& where, const char* what)
    {
        // Nothing owns this array yet, so it is freed by hand before Fail throws.
        float* values = NewArray<float>(list.Size());
        for (rapidjson::SizeType i = 0; i < list.Size(); ++i)
        {
            if (!list[i].IsNumber() || !std::isfinite(list[i].GetDouble()) || std::fabs(list[i].GetDouble()) > FLT_MAX)
            {
                _spFree(values);
                Fail(where + ": \"" + what + "\" holds a value that is not a number");
            }
            values[i] = static_cast<float>(list[i].GetDouble()) * scale;
        }
        return values;
    }

    // Builds one skeleton from JSON text. m_Data holds the partial result while the read goes on.
    // The destructor disposes whatever m_Data still points to, which is the cleanup path when Fail
    // throws out of Read.
    class Reader
    {
    public:
        Reader(spSkeletonJson* json) : m_Json(json) {}

        ~Reader() { spSkeletonData_dispose(m_Data); }

        spSkeletonData* Read(const char* text)
        {
            if (!text)
                Fail("no skeleton text");
            Document document;
            // The iterative parser keeps deeply nested input off the call stack. A parse error
            // reports its byte offset.
            document.Parse<rapidjson::kParseIterativeFlag>(text);
            if (document.HasParseError())
                Fail(std::string("Invalid JSON at byte ") + std::to_string(document.GetErrorOffset()) + ": " +
                     rapidjson::GetParseError_En(document.GetParseError()));
            CheckObject(document, "The skeleton file");
            // The skeleton data is allocated only after the text parses and its root is an object.
            m_Data = New<spSkeletonData>();
            // The order of these steps matters. Slots look up bones, and skins look up slots.
            // Linked meshes need every skin read and sorted. Animations and draw orders look up
            // bones and slots.
            ReadHeader(document);
            ReadBones(document);
            ReadSlots(document);
            ReadSkins(document);
            ResolveLinkedMeshes();
            ReadEvents(document);
            ReadAnimations(document);
            // Clearing m_Data hands ownership to the caller, so the destructor then frees nothing.
            spSkeletonData* data = m_Data;
            m_Data = nullptr;
            return data;
        }

    private:
        void ReadHeader(const Value& root)
        {
            // The header is optional. Without it, none of the six header fields is read.
            const Value* skeleton = Member(root, "skeleton");
            if (!skeleton)
                return;
            CheckObject(*skeleton, "\"skeleton\"");
            m_Data->version = CopyString(GetString(*skeleton, "spine", nullptr, "\"skeleton\""));
            m_Data->hash = CopyString(GetString(*skeleton, "hash", nullptr, "\"skeleton\""));
            m_Data->x = GetFloat(*skeleton, "x", 0, "\"skeleton\"");
            m_Data->y = GetFloat(*skeleton, "y", 0, "\"skeleton\"");
            m_Data->width = GetFloat(*skeleton, "width", 0, "\"skeleton\"");
            m_Data->height = GetFloat(*skeleton, "height", 0, "\"skeleton\"");
        }

        void ReadBones(const Value& root)
        {
            const Value& bones = GetArray(root, "bones", "The skeleton");
            if (bones.Empty())
                Fail("The skeleton has no bones");
            // The array is sized for every listed bone, but bonesCount grows one bone at a time.
            // So dispose frees only the bones already built.
            m_Data->bones = NewArray<spBoneData*>(bones.Size());
            float scale = m_Json->scale;
            for (const Value& map : bones.GetArray())
            {
                // A bone is named by its position until its name is known, e.g. "bone 0"; after
                // that the message uses the quoted name.
                std::string where = "bone " + std::to_string(m_Data->bonesCount);
                CheckObject(map, where);
                const char* name = GetString(map, "name", nullptr, where);
                if (!name)
                    Fail(where + " has no name");
                where = "bone " + Quote(name);
                // The duplicate check runs only against the bones read so far.
                if (spSkeletonData_findBone(m_Data, name))
                    Fail(where + " is defined twice");
                spBoneData* parent = nullptr;
                if (const char* parentName = GetString(map, "parent", nullptr, where))
                {
                    // Parents are looked up among earlier bones only, so the list must be in
                    // parent-first order. Only the very first bone may have no parent.
                    parent = spSkeletonData_findBone(m_Data, parentName);
                    if (!parent)
                        Fail("Parent bone not found: " + std::string(parentName) + " (the parent of " + where +
                             " must come before it)");
                }
                else if (m_Data->bonesCount > 0)
                    Fail(where + " has no parent; only the first bone may be the root");
                auto* bone = New<spBoneData>();
                bone->index = m_Data->bonesCount;
                bone->name = CopyString(name);
                bone->parent = parent;
                // The bone is stored before its remaining fields are read, so a later Fail still
                // frees it through m_Data.
                m_Data->bones[m_Data->bonesCount++] = bone;
                // Length and position are multiplied by the reader's scale; rotation, scale and
                // shear are not.
                bone->length = GetFloat(map, "length", 0, where) * scale;
                bone->x = GetFloat(map, "x", 0, where) * scale;
                bone->y = GetFloat(map, "y", 0, where) * scale;
                bone->rotation = GetFloat(map, "rotation", 0, where);
                bone->scaleX = GetFloat(map, "scaleX", 1, where);
                bone->scaleY = GetFloat(map, "scaleY", 1, where);
                bone->shearX = GetFloat(map, "shearX", 0, where);
                bone->shearY = GetFloat(map, "shearY", 0, where);
                const char* mode = GetString(map, "transform", "normal", where);
                static const char* const kModes[] = {"normal", "onlyTranslation", "noRotationOrReflection", "noScale",
                                                     "noScaleOrReflection"};
                auto found = std::find_if(std::begin(kModes), std::end(kModes),
                                          [&](const char* known) { return std::strcmp(known, mode) == 0; });
                if (found == std::end(kModes))
                    Fail(where + ": unknown transform mode " + Quote(mode));
                // The position in kModes becomes the enum value, so the list must follow
                // spTransformMode's order. For example, "noScale" becomes 3.
                bone->transformMode = static_cast<spTransformMode>(found - std::begin(kModes));
            }
        }

        void ReadSlots(const Value& root)
        {
            // A skeleton without a "slots" key simply has no slots.
            const Value* slots = Member(root, "slots");
            if (!slots)
                return;
            if (!slots->IsArray())
                Fail("\"slots\" is not a list");
            m_Data->slots = NewArray<spSlotData*>(slots->Size());
            for (const Value& map : slots->GetArray())
            {
                std::string where = "slot " + std::to_string(m_Data->slotsCount);
                CheckObject(map, where);
                const char* name = GetString(map, "name", nullptr, where);
                if (!name)
                    Fail(where + " has no name");
                where = "slot " + Quote(name);
                if (spSkeletonData_findSlot(m_Data, name))
                    Fail(where + " is defined twice");
                const char* boneName = GetString(map, "bone", nullptr, where);
                // A missing "bone" gives a null name. findBone treats it as not found, and the
                // message shows "(none)".
                spBoneData* bone = spSkeletonData_findBone(m_Data, boneName);
                if (!bone)
                    Fail("Slot bone not found: " + std::string(boneName ? boneName : "(none)") + " (" + where + ")");
                auto* slot = New<spSlotData>();
                slot->index = m_Data->slotsCount;
                slot->name = CopyString(name);
                slot->boneData = bone;
                // As with bones, the slot is stored before its remaining fields, so a failure
                // still frees it.
                m_Data->slots[m_Data->slotsCount++] = slot;
                slot->color = GetColor(map, "color", where);
                if (const char* dark = GetString(map, "dark", nullptr, where))
                {
                    slot->darkColor = New<spColor>();
                    *slot->darkColor = ParseColor(dark, where);
                }
                slot->attachmentName = CopyString(GetString(map, "attachment", nullptr, where));
                const char* blend = GetString(map, "blend", "normal", where);
                static const char* const kBlends[] = {"normal", "additive", "multiply", "screen"};
                auto found = std::find_if(std::begin(kBlends), std::end(kBlends),
                                          [&](const char* known) { return std::strcmp(known, blend) == 0; });
                if (found == std::end(kBlends))
                    Fail(where + ": unknown blend mode " + Quote(blend));
                // The same index-to-enum rule as transform modes applies here: "screen" becomes 3.
                slot->blendMode = static_cast<spBlendMode>(found - std::begin(kBlends));
            }
        }

        void ReadSkins(const Value& root)
        {
            const Value* skins = Member(root, "skins");
            if (!skins)
                return;
            if (!skins->IsObject())
                Fail("\"skins\" is not an object of skins by name");
            // The array is sized by the number of skins, but each place is filled only when its
            // skin is complete.
            m_Data->skins = NewArray<spSkin*>(skins->MemberCount());
            for (auto& skinMember : skins->GetObject())
            {
                const char* skinName = skinMember.name.GetString();
                std::string where = "skin " + Quote(skinName);
                CheckObject(skinMember.value, where);
                // The skin is owned locally until it is complete. A Fail inside this loop frees
                // the skin along with every attachment already added to it.
                std::unique_ptr<spSkin, SkinDeleter> skin(New<spSkin>());
                skin->name = CopyString(skinName);
                for (auto& slotMember : skinMember.value.GetObject())
                {
                    const char* slotName = slotMember.name.GetString();
                    // Attachments are grouped by slot name, and only slots already read can be
                    // named.
                    int slotIndex = spSkeletonData_findSlotIndex(m_Data, slotName);
                    if (slotIndex < 0)
                        Fail("Skin slot not found: " + std::string(slotName) + " (" + where + ")");
                    std::string slotWhere = where + ", slot " + Quote(slotName);
                    CheckObject(slotMember.value, slotWhere);
                    for (auto& attachmentMember : slotMember.value.GetObject())
                    {
                        const char* entryName = attachmentMember.name.GetString();
                        std::string attachmentWhere = slotWhere + ", attachment " + Quote(entryName);
                        AttachmentPtr attachment =
                            ReadAttachment(attachmentMember.value, entryName, skinName, slotIndex, attachmentWhere);
                        // Duplicates are found by a linear scan over slot and name, because the
                        // entries stay unsorted until SkinSort.
                        if (std::any_of(skin->entries, skin->entries + skin->entriesCount,
                                        [&](const spSkinEntry& entry) {
                                            return entry.slotIndex == slotIndex && !std::strcmp(entry.name, entryName);
                                        }))
                            Fail(attachmentWhere + " is defined twice");
                        SpineInternal::SkinAdd(skin.get(), slotIndex, entryName, attachment.get());
                        // The attachment is released only after SkinAdd stores it, so from here on
                        // the skin owns it.
                        attachment.release();
                    }
                }
                // Sorting once per finished skin is what lets spSkin_getAttachment binary-search
                // it during linked mesh resolution and later.
                SpineInternal::SkinSort(skin.get());
                // The first skin named "default" becomes the default skin.
                if (std::strcmp(skinName, "default") == 0 && !m_Data->defaultSkin)
                    m_Data->defaultSkin = skin.get();
                m_Data->skins[m_Data->skinsCount++] = skin.release();
            }
        }

        // Builds an owned attachment of the kind named by "type", which is a region when absent;
        // an unknown type fails. Each branch sets the name and type before reading fields that can
        // fail, so the deleter always sees a typed attachment.
        AttachmentPtr ReadAttachment(const Value& map, const char* entryName, const char* skinName, int slotIndex,
                                     const std::string& where)
        {
            CheckObject(map, where);
            float scale = m_Json->scale;
            // The name falls back to the entry key, and the path falls back to the name. So an
            // entry with neither uses its key as its atlas path.
            const char* name = GetString(map, "name", entryName, where);
            const char* path = GetString(map, "path", name, where);
            const char* type = GetString(map, "type", "region", where);
            if (std::strcmp(type, "region") == 0)
            {
                AttachmentPtr attachment(&New<spRegionAttachment>()->super);
                auto* region = reinterpret_cast<spRegionAttachment*>(attachment.get());
                attachment->name = CopyString(name);
                attachment->type = SP_ATTACHMENT_REGION;
                region->path = CopyString(path);
                region->x = GetFloat(map, "x", 0, where) * scale;
                region->y = GetFloat(map, "y", 0, where) * scale;
                region->scaleX = GetFloat(map, "scaleX", 1, where);
                region->scaleY = GetFloat(map, "scaleY", 1, where);
                region->rotation = GetFloat(map, "rotation", 0, where);
                // Width and height default to 32 before scaling.
                region->width = GetFloat(map, "width", 32, where) * scale;
                region->height = GetFloat(map, "height", 32, where) * scale;
                region->color = GetColor(map, "color", where);
                // FindRegion returns null when no atlas is loaded, and the else branch below then
                // covers the missing region.
                const spAtlasRegion* atlasRegion = FindRegion(path, where);
                region->rendererObject = const_cast<spAtlasRegion*>(atlasRegion);
                if (atlasRegion)
                {
                    spRegionAttachment_setUVs(region, atlasRegion->u, atlasRegion->v, atlasRegion->u2, atlasRegion->v2,
                                              atlasRegion->rotate);
                    region->regionOffsetX = atlasRegion->offsetX;
                    region->regionOffsetY = atlasRegion->offsetY;
                    region->regionWidth = atlasRegion->width;
                    region->regionHeight = atlasRegion->height;
                    region->regionOriginalWidth = atlasRegion->originalWidth;
                    region->regionOriginalHeight = atlasRegion->originalHeight;
                }
                else
                {
                    // Without an atlas the image fills the attachment's own size.
                    region->regionWidth = region->regionOriginalWidth = 1;
                    region->regionHeight = region->regionOriginalHeight = 1;
                }
                spRegionAttachment_updateOffset(region);
                return attachment;
            }
            if (std::strcmp(type, "mesh") == 0 || std::strcmp(type, "linkedmesh") == 0)
            {
                AttachmentPtr attachment(&New<spMeshAttachment>()->super.super);
                auto* mesh = reinterpret_cast<spMeshAttachment*>(attachment.get());
                attachment->name = CopyString(name);
                attachment->type = SP_ATTACHMENT_MESH;
                mesh->path = CopyString(path);
                mesh->color = GetColor(map, "color", where);
                mesh->width = GetFloat(map, "width", 32, where) * scale;
                mesh->height = GetFloat(map, "height", 32, where) * scale;
                const spAtlasRegion* atlasRegion = FindRegion(path, where);
                SetMeshRegion(mesh, atlasRegion);
                // Only "linkedmesh" starts with 'l', so its first character tells the two mesh
                // types apart.
                if (type[0] == 'l')
                {
                    // Vertices come from the parent mesh once every skin is read.
                    attachment->type = SP_ATTACHMENT_LINKED_MESH;
                    const char* parent = GetString(map, "parent", nullptr, where);
                    if (!parent)
                        Fail(where + ": a linked mesh needs a \"parent\"");
                    mesh->inheritDeform = GetBool(map, "deform", true, where);
                    // The skin defaults to "default". The mesh returns here without uvs, vertices
                    // or triangles; CopyFromParent fills all of them once every skin has been read
                    // and sorted.
                    m_LinkedMeshes.push_back(
                        {mesh, SkinOrDefault(GetString(map, "skin", nullptr, where)), slotIndex, parent, where});
                    return attachment;
                }
                const Value& uvs = GetArray(map, "uvs", where);
                // There are two numbers per vertex, so 8 numbers make 4 vertices.
                if (uvs.Empty() || uvs.Size() % 2 != 0)
                    Fail(where + ": \"uvs\" must hold an x and y for each vertex");
                // Triangle indices are stored as unsigned short, so 65536 vertices (indices 0 to
                // 65535) is the most that can be addressed.
                if (uvs.Size() / 2 > 65536)
                    Fail(where + ": more than 65536 vertices");
                // The float count, two per vertex, is passed as the world vertices length. For
                // example, 4 vertices give 8.
                ReadVertices(map, &mesh->super, static_cast<int>(uvs.Size()), where);
                mesh->regionUVs = ReadFloats(uvs, 1, where, "uvs");
                const Value& triangles = GetArray(map, "triangles", where);
                if (triangles.Size() % 3 != 0)
                    Fail(where + ": \"triangles\" is not a list of index triples");
                int vertexCount = static_cast<int>(uvs.Size() / 2);
                mesh->triangles = NewArray<unsigned short>(triangles.Size());
                mesh->trianglesCount = static_cast<int>(triangles.Size());
                for (rapidjson::SizeType i = 0; i < triangles.Size(); ++i)
                {
                    // Each index must name an existing vertex; with 4 vertices only 0 to 3 pass.
                    if (!triangles[i].IsInt() || triangles[i].GetInt() < 0 || triangles[i].GetInt() >= vertexCount)
                        Fail(where + ": triangle index " + std::to_string(i) + " is not a vertex of the mesh");
                    mesh->triangles[i] = static_cast<unsigned short>(triangles[i].GetInt());
                }
                int hull = GetInt(map, "hull", 0, where);
                if (hull < 0 || hull > vertexCount)
                    Fail(where + ": \"hull\" is not a vertex count of the mesh");
                // The hull is stored as a float count: a hull of 4 vertices gives 8.
                mesh->hullLength = hull * 2;
                // Edges are optional. A value that is not a list is ignored, and items that are
                // not integers become 0.
                if (const Value* edges = Member(map, "edges"); edges && edges->IsArray())
                {
                    mesh->edges = NewArray<int>(edges->Size());
                    mesh->edgesCount = static_cast<int>(edges->Size());
                    for (rapidjson::SizeType i = 0; i < edges->Size(); ++i)
                        mesh->edges[i] = (*edges)[i].IsInt() ? (*edges)[i].GetInt() : 0;
                }
                // Runs only after regionUVs and the region fields are in place.
                spMeshAttachment_updateUVs(mesh);
                return attachment;
            }
            if (std::strcmp(type, "boundingbox") == 0 || std::strcmp(type, "clipping") == 0 ||
                std::strcmp(type, "path") == 0)
            {
                AttachmentPtr attachment;
                spVertexAttachment* vertices;
                // 'p' means path and 'c' means clipping; the remaining type reaching this branch,
                // "boundingbox", is the else case.
                if (type[0] == 'p')
                {
                    auto* pathAttachment = New<spPathAttachment>();
                    attachment.reset(&pathAttachment->super.super);
                    vertices = &pathAttachment->super;
                    attachment->type = SP_ATTACHMENT_PATH;
                    pathAttachment->closed = GetBool(map, "closed", false, where);
                    pathAttachment->constantSpeed = GetBool(map, "constantSpeed", true, where);
                }
                else if (type[0] == 'c')
                {
                    auto* clipping = New<spClippingAttachment>();
                    attachment.reset(&clipping->super.super);
                    vertices = &clipping->super;
                    attachment->type = SP_ATTACHMENT_CLIPPING;
                    // An unknown end slot name leaves endSlot unset instead of failing.
                    if (const char* end = GetString(map, "end", nullptr, where))
                        clipping->endSlot = spSkeletonData_findSlot(m_Data, end);
                }
                else
                {
                    auto* box = New<spBoundingBoxAttachment>();
                    attachment.reset(&box->super.super);
                    vertices = &box->super;
                    attachment->type = SP_ATTACHMENT_BOUNDING_BOX;
                }
                attachment->name = CopyString(name);
                int vertexCount = GetInt(map, "vertexCount", 0, where);
                // This is the same limit as for mesh vertices, and at least one point is required.
                if (vertexCount <= 0 || vertexCount > 65536)
                    Fail(where + ": \"vertexCount\" must be between 1 and 65536");
                // vertexCount counts points, but the float count is twice that. So 3 points expect
                // 6 unweighted numbers.
                ReadVertices(map, vertices, vertexCount * 2, where);
                if (attachment->type == SP_ATTACHMENT_PATH)
                {
                    auto* pathAttachment = reinterpret_cast<spPathAttachment*>(attachment.get());
                    const Value& lengths = GetArray(map, "lengths", where);
                    pathAttachment->lengths = ReadFloats(lengths, scale, where, "lengths");
                    pathAttachment->lengthsLength = static_cast<int>(lengths.Size());
                }
                return attachment;
            }
            if (std::strcmp(type, "point") == 0)
            {
                AttachmentPtr attachment(&New<spPointAttachment>()->super);
                auto* point = reinterpret_cast<spPointAttachment*>(attachment.get());
                attachment->name = CopyString(name);
                attachment->type = SP_ATTACHMENT_POINT;
                point->x = GetFloat(map, "x", 0, where) * scale;
                point->y = GetFloat(map, "y", 0, where) * scale;
                point->rotation = GetFloat(map, "rotation", 0, where);
                point->color = GetColor(map, "color", where);
                return attachment;
            }
            (void)skinName;
            Fail("Unknown attachment type: " + std::string(type) + " (" + where + ")");
        }

        // With no loader or no atlas, this returns null and attachments are built without region
        // data. With an atlas, a path it lacks ends the read.
        const spAtlasRegion* FindRegion(const char* path, const std::string& where)
        {
            spAttachmentLoader* loader = m_Json->attachmentLoader;
            if (!loader || !loader->atlas)
                return nullptr;
            const spAtlasRegion* region = spAtlas_findRegion(loader->atlas, path);
            if (!region)
                Fail("Region not found: " + std::string(path) + " (" + where + ")");
            return region;
        }

        // Copies the atlas region's texture coordinates, rotation, offsets and sizes into the
        // mesh. Without a region, only regionU2 and regionV2 are set, both to 1.
        static void SetMeshRegion(spMeshAttachment* mesh, const spAtlasRegion* region)
        {
            mesh->rendererObject = const_cast<spAtlasRegion*>(region);
            if (region)
            {
                mesh->regionU = region->u, mesh->regionV = region->v;
                mesh->regionU2 = region->u2, mesh->regionV2 = region->v2;
                mesh->regionRotate = region->rotate;
                mesh->regionOffsetX = region->offsetX, mesh->regionOffsetY = region->offsetY;
                mesh->regionWidth = region->width, mesh->regionHeight = region->height;
                mesh->regionOriginalWidth = region->originalWidth;
                mesh->regionOriginalHeight = region->originalHeight;
            }
            else
                mesh->regionU2 = mesh->regionV2 = 1;
        }

        // Unweighted vertices are x, y pairs; weighted ones list per vertex the bone count and for
        // each bone its index, x, y and weight.
        void ReadVertices(const Value& map, spVertexAttachment* attachment, int verticesLength,
                          const std::string& where)
        {
            const Value& vertices = GetArray(map, "vertices", where);
            float scale = m_Json->scale;
            attachment->worldVerticesLength = verticesLength;
            // A list exactly as long as the float count is taken as plain x, y pairs. Any other
            // length is parsed as weighted.
            if (static_cast<int>(vertices.Size()) == verticesLength)
            {
                attachment->vertices = ReadFloats(vertices, scale, where, "vertices");
                attachment->verticesCount = verticesLength;
                return;
            }
            std::vector<int> bones;
            std::vector<float> weights;
            int size = static_cast<int>(vertices.Size());
            // Reads one number with the same range limits as GetFloat.
            auto number = [&](int i) -> double
            {
                if (!vertices[i].IsNumber() || !std::isfinite(vertices[i].GetDouble()) ||
                    std::fabs(vertices[i].GetDouble()) > FLT_MAX)
                    Fail(where + ": \"vertices\" holds a value that is not a number");
                return vertices[i].GetDouble();
            };
            int i = 0;
            // One weighted group is read per vertex. Example: one vertex with two bones, [2, 0, 1,
            // 2, 0.5, 3, 4, 5, 0.5], yields bones [2, 0, 3] and six weight values, and ends with i
            // at 9.
            for (int vertex = 0; vertex < verticesLength / 2; ++vertex)
            {
                if (i >= size || !vertices[i].IsInt())
                    Fail(where + ": \"vertices\" has fewer entries than \"uvs\" or the vertex count needs");
                int boneCount = vertices[i++].GetInt();
                // Checking i + boneCount * 4 against size keeps all four numbers of every bone
                // inside the list before any of them is read.
                if (boneCount <= 0 || boneCount > m_Data->bonesCount || i + boneCount * 4 > size)
                    Fail(where + ": weighted vertex " + std::to_string(vertex) + " has a bad bone count");
                bones.push_back(boneCount);
                for (int b = 0; b < boneCount; ++b, i += 4)
                {
                    if (!vertices[i].IsInt() || vertices[i].GetInt() < 0 || vertices[i].GetInt() >= m_Data->bonesCount)
                        Fail(where + ": weighted vertex " + std::to_string(vertex) +
                             " names a bone that does not exist");
                    bones.push_back(vertices[i].GetInt());
                    // The bone-space x and y are scaled; the weight that follows is not.
                    weights.push_back(static_cast<float>(number(i + 1)) * scale);
                    weights.push_back(static_cast<float>(number(i + 2)) * scale);
                    weights.push_back(static_cast<float>(number(i + 3)));
                }
            }
            // Leftover numbers mean the list does not match the vertex count taken from "uvs" or
            // "vertexCount".
            if (i != size)
                Fail(where + ": \"vertices\" has more entries than its vertices use");
            attachment->bones = NewArray<int>(bones.size());
            std::copy(bones.begin(), bones.end(), attachment->bones);
            attachment->bonesCount = static_cast<int>(bones.size());
            attachment->vertices = NewArray<float>(weights.size());
            std::copy(weights.begin(), weights.end(), attachment->vertices);
            attachment->verticesCount = static_cast<int>(weights.size());
        }

        // A linked mesh waiting for its parent, which is found by skin name, slot index and parent
        // name. where is kept only for messages.
        struct LinkedMesh
        {
            spMeshAttachment* mesh;
            std::string skin;
            int slotIndex;
            std::string parent;
            std::string where;
        };

        // Example: A links to B, and B links to mesh C. In the first round A waits because B is
        // still linked, while B copies from C and becomes a mesh. The next round resolves A. A
        // cycle leaves every member waiting with no progress, which ends in the failure below.
        void ResolveLinkedMeshes()
        {
            // A parent may itself be linked: resolve in rounds until nothing changes.
            bool progress = true;
            while (!m_LinkedMeshes.empty() && progress)
            {
                progress = false;
                for (size_t i = 0; i < m_LinkedMeshes.size();)
                {
                    LinkedMesh& link = m_LinkedMeshes[i];
                    // A missing skin or parent fails at once, even in a later round.
                    spSkin* skin = spSkeletonData_findSkin(m_Data, link.skin.c_str());
                    if (!skin)
                        Fail("Skin not found: " + link.skin + " (" + link.where + ")");
                    spAttachment* parent = spSkin_getAttachment(skin, link.slotIndex, link.parent.c_str());
                    if (!parent || (parent->type != SP_ATTACHMENT_MESH && parent->type != SP_ATTACHMENT_LINKED_MESH))
                        Fail("Parent mesh not found: " + link.parent + " (" + link.where + ")");
                    if (parent->type == SP_ATTACHMENT_LINKED_MESH)
                    {
                        ++i;
                        continue;
                    }
                    CopyFromParent(link.mesh, reinterpret_cast<spMeshAttachment*>(parent));
                    // Erasing without advancing i makes the next link, now at the same index, the
                    // one visited next.
                    m_LinkedMeshes.erase(m_LinkedMeshes.begin() + static_cast<std::ptrdiff_t>(i));
                    progress = true;
                }
            }
            if (!m_LinkedMeshes.empty())
                Fail("Parent mesh not found: " + m_LinkedMeshes.front().parent + " (" + m_LinkedMeshes.front().where +
                     ": the linked meshes name each other)");
        }

        // Copies the parent's bones, vertices, UVs and triangles into newly allocated arrays, so
        // the linked mesh shares no array with its parent. It keeps its own region fields.
        static void CopyFromParent(spMeshAttachment* mesh, const spMeshAttachment* parent)
        {
            mesh->parentMesh = const_cast<spMeshAttachment*>(parent);
            const spVertexAttachment& from = parent->super;
            spVertexAttachment& to = mesh->super;
            to.worldVerticesLength = from.worldVerticesLength;
            to.bonesCount = from.bonesCount;
            to.bones = NewArray<int>(from.bonesCount);
            std::copy(from.bones, from.bones + from.bonesCount, to.bones);
            to.verticesCount = from.verticesCount;
            to.vertices = NewArray<float>(from.verticesCount);
            std::copy(from.vertices, from.vertices + from.verticesCount, to.vertices);
            mesh->regionUVs = NewArray<float>(from.worldVerticesLength);
            std::copy(parent->regionUVs, parent->regionUVs + from.worldVerticesLength, mesh->regionUVs);
            mesh->trianglesCount = parent->trianglesCount;
            mesh->triangles = NewArray<unsigned short>(parent->trianglesCount);
            std::copy(parent->triangles, parent->triangles + parent->trianglesCount, mesh->triangles);
            mesh->hullLength = parent->hullLength;
            // Marking it as a mesh lets links whose parent is this mesh resolve, either later in
            // this round or in the next one.
            mesh->super.super.type = SP_ATTACHMENT_MESH;
            spMeshAttachment_updateUVs(mesh);
        }

        // Events are optional. Each event is stored before its values are read, so a failure still
        // frees it.
        void ReadEvents(const Value& root)
        {
            const Value* events = Member(root, "events");
            if (!events)
                return;
            if (!events->IsObject())
                Fail("\"events\" is not an object of events by name");
            m_Data->events = NewArray<spEventData*>(events->MemberCount());
            for (auto& member : events->GetObject())
            {
                std::string where = "event " + Quote(member.name.GetString());
                CheckObject(member.value, where);
                auto* event = New<spEventData>();
                event->name = CopyString(member.name.GetString());
                m_Data->events[m_Data->eventsCount++] = event;
                event->intValue = GetInt(member.value, "int", 0, where);
                event->floatValue = GetFloat(member.value, "float", 0, where);
                event->stringValue = CopyString(GetString(member.value, "string", nullptr, where));
            }
        }

        void ReadAnimations(const Value& root)
        {
            const Value* animations = Member(root, "animations");
            if (!animations)
                return;
            if (!animations->IsObject())
                Fail("\"animations\" is not an object of animations by name");
            m_Data->animations = NewArray<spAnimation*>(animations->MemberCount());
            for (auto& member : animations->GetObject())
            {
                std::string where = "animation " + Quote(member.name.GetString());
                // The duplicate check sees only the animations read before this one.
                if (spSkeletonData_findAnimation(m_Data, member.name.GetString()))
                    Fail(where + " is defined twice");
                CheckObject(member.value, where);
                m_Data->animations[m_Data->animationsCount++] =
                    ReadAnimation(member.value, member.name.GetString(), where);
            }
        }

        spAnimation* ReadAnimation(const Value& map, const char* name, const std::string& where)
        {
            // Timelines stay in unique_ptrs until the animation exists, so a Fail frees every one
            // read so far.
            std::vector<TimelinePtr> timelines;
            // The duration is the latest key time across all timelines. Each timeline reader
            // raises it through its reference parameter.
            float duration = 0;
            if (const Value* bones = Member(map, "bones"))
            {
                CheckObject(*bones, where + ", \"bones\"");
                for (auto& boneMember : bones->GetObject())
                {
                    int boneIndex = spSkeletonData_findBoneIndex(m_Data, boneMember.name.GetString());
                    std::string boneWhere = where + ", bone " + Quote(boneMember.name.GetString());
                    if (boneIndex < 0)
                        Fail("Bone not found: " + std::string(boneMember.name.GetString()) + " (" + where + ")");
                    CheckObject(boneMember.value, boneWhere);
                    for (auto& timelineMember : boneMember.value.GetObject())
                    {
                        const char* type = timelineMember.name.GetString();
                        std::string timelineWhere = boneWhere + ", \"" + type + "\"";
                        spTimelineType timelineType;
                        if (!std::strcmp(type, "rotate"))
                            timelineType = SP_TIMELINE_ROTATE;
                        else if (!std::strcmp(type, "translate"))
                            timelineType = SP_TIMELINE_TRANSLATE;
                        else if (!std::strcmp(type, "scale"))
                            timelineType = SP_TIMELINE_SCALE;
                        else if (!std::strcmp(type, "shear"))
                            timelineType = SP_TIMELINE_SHEAR;
                        else
                            Fail("Invalid timeline type for a bone: " + std::string(type) + " (" + boneWhere + ")");
                        timelines.push_back(
                            ReadBoneTimeline(timelineMember.value, timelineType, boneIndex, duration, timelineWhere));
                    }
                }
            }
            if (const Value* slots = Member(map, "slots"))
            {
                CheckObject(*slots, where + ", \"slots\"");
                for (auto& slotMember : slots->GetObject())
                {
                    int slotIndex = spSkeletonData_findSlotIndex(m_Data, slotMember.name.GetString());
                    std::string slotWhere = where + ", slot " + Quote(slotMember.name.GetString());
                    if (slotIndex < 0)
                        Fail("Slot not found: " + std::string(slotMember.name.GetString()) + " (" + where + ")");
                    CheckObject(slotMember.value, slotWhere);
                    for (auto& timelineMember : slotMember.value.GetObject())
                    {
                        const char* type = timelineMember.name.GetString();
                        std::string timelineWhere = slotWhere + ", \"" + type + "\"";
                        if (!std::strcmp(type, "attachment"))
                            timelines.push_back(
                                ReadAttachmentTimeline(timelineMember.value, slotIndex, duration, timelineWhere));
                        else if (!std::strcmp(type, "color"))
                            timelines.push_back(
                                ReadColorTimeline(timelineMember.value, slotIndex, duration, timelineWhere));
                        else if (!std::strcmp(type, "twoColor"))
                            duration = std::max(duration, LastTime(timelineMember.value, timelineWhere));
                        else
                            Fail("Invalid timeline type for a slot: " + std::string(type) + " (" + slotWhere + ")");
                    }
                }
            }
            // Either spelling of the draw order key is accepted; "drawOrder" is tried first.
            const Value* drawOrder = Member(map, "drawOrder");
            if (!drawOrder)
                drawOrder = Member(map, "draworder");
            if (drawOrder)
                timelines.push_back(ReadDrawOrderTimeline(*drawOrder, duration, where + ", \"drawOrder\""));
            // Read past, not applied; their keys still count towards the duration.
            for (const char* skipped : {"events", "ik", "transform", "paths", "deform"})
                if (const Value* value = Member(map, skipped))
                    duration = std::max(duration, LastTimeNested(*value, 0));

            // The animation is created only after every timeline has been read.
            std::unique_ptr<spAnimation, AnimationDeleter> animation(New<spAnimation>());
            animation->name = CopyString(name);
            animation->duration = duration;
            animation->timelines = NewArray<spTimeline*>(timelines.size());
            for (TimelinePtr& timeline : timelines)
                animation->timelines[animation->timelinesCount++] = timeline.release();
            return animation.release();
        }

        // The keys of a timeline: a list of objects with non-decreasing "time".
        const Value& Keys(const Value& list, const std::string& where)
        {
            // A non-empty list is required, which lets callers index the last key without a
            // further check.
            if (!list.IsArray() || list.Empty())
                Fail(where + " is not a list of keys");
            // Starting at -FLT_MAX accepts any first time. Equal times pass, as in 0, 0.5, 0.5.
            float last = -FLT_MAX;
            for (const Value& key : list.GetArray())
            {
                CheckObject(key, where + " key");
                float time = GetFloat(key, "time", 0, where);
                if (time < last)
                    Fail(where + ": keys are not in time order");
                last = time;
            }
            return list;
        }

        float LastTime(const Value& list, const std::string& where)
        {
            const Value& keys = Keys(list, where);
            // Keys guarantees at least one key and non-decreasing times, so the last key holds the
            // latest time.
            return GetFloat(keys[keys.Size() - 1], "time", 0, where);
        }

        // The largest "time" in a structure of objects and lists (deform keys sit three levels down).
        static float LastTimeNested(const Value& value, int depth)
        {
            // The result starts at 0, so negative times never raise it.
            float last = 0;
            // Deeper structures are not searched. Deform keys, reached as objects at depth 4, are
            // still covered.
            if (depth > 6)
                return last;
            if (value.IsArray())
                for (const Value& item : value.GetArray())
                    last = std::max(last, LastTimeNested(item, depth + 1));
            else if (value.IsObject())
                for (auto& member : value.GetObject())
                {
                    if (!std::strcmp(member.name.GetString(), "time") && member.value.IsNumber() &&
                        std::isfinite(member.value.GetDouble()) && member.value.GetDouble() < FLT_MAX)
                        last = std::max(last, static_cast<float>(member.value.GetDouble()));
                    else
                        last = std::max(last, LastTimeNested(member.value, depth + 1));
                }
            return last;
        }

        void ReadCurve(const Value& key, spCurveTimeline* timeline, int frame, const std::string& where)
        {
            const Value* curve = Member(key, "curve");
            if (!curve || curve->IsNull())
                return;
            // A "linear" string leaves the frame's curve untouched, the same as a missing or null
            // curve.
            if (curve->IsString())
            {
                if (!std::strcmp(curve->GetString(), "stepped"))
                    spCurveTimeline_setStepped(timeline, frame);
                else if (std::strcmp(curve->GetString(), "linear") != 0)
                    Fail(where + ": unknown curve " + Quote(curve->GetString()));
                return;
            }
            float values[4];
            if (curve->IsArray())
            {
                if (curve->Size() != 4)
                    Fail(where + ": a bezier curve needs four numbers");
                for (int i = 0; i < 4; ++i)
                {
                    if (!(*curve)[i].IsNumber() || !std::isfinite((*curve)[i].GetDouble()))
                        Fail(where + ": a bezier curve needs four numbers");
                    values[i] = static_cast<float>((*curve)[i].GetDouble());
                }
            }
            else if (curve->IsNumber())
            {
                // The later form: "curve" is cx1 and "c2".."c4" the rest.
                values[0] = GetFloat(key, "curve", 0, where);
                values[1] = GetFloat(key, "c2", 0, where);
                // When only "curve" is given, the missing control values default to 0 for c2 and 1
                // for c3 and c4.
                values[2] = GetFloat(key, "c3", 1, where);
                values[3] = GetFloat(key, "c4", 1, where);
            }
            else
                Fail(where + ": \"curve\" is not \"stepped\" or a bezier");
            spCurveTimeline_setCurve(timeline, frame, values[0], values[1], values[2], values[3]);
        }

        // Creates an empty curve timeline with its type and frame count set; callers allocate its
        // frames and curves.
        template <class T> T* NewCurveTimeline(spTimelineType type, int framesCount)
        {
            T* timeline = New<T>();
            timeline->super.super.type = type;
            timeline->super.super.framesCount = framesCount;
            return timeline;
        }

        TimelinePtr ReadBoneTimeline(const Value& list, spTimelineType type, int boneIndex, float& duration,
                                     const std::string& where)
        {
            const Value& keys = Keys(list, where);
            int count = static_cast<int>(keys.Size());
            auto* timeline = NewCurveTimeline<spBoneTimeline>(type, count);
            TimelinePtr owner(&timeline->super.super);
            timeline->boneIndex = boneIndex;
            // Rotate frames hold time and angle; the other bone timelines hold time, x and y.
            int entries = type == SP_TIMELINE_ROTATE ? 2 : 3;
            timeline->super.super.frames = NewArray<float>(static_cast<size_t>(count) * entries);
            timeline->super.curves = NewArray<float>(static_cast<size_t>(count) * 5);
            // Only translate values are scaled, and scale keys default to 1 instead of 0. Example:
            // {"time": 0.5, "x": 2} in a scale timeline gives the frame 0.5, 2, 1.
            float scale = type == SP_TIMELINE_TRANSLATE ? m_Json->scale : 1;
            float fallback = type == SP_TIMELINE_SCALE ? 1 : 0;
            for (int i = 0; i < count; ++i)
            {
                const Value& key = keys[i];
                float* frame = timeline->super.super.frames + i * entries;
                frame[0] = GetFloat(key, "time", 0, where);
                if (type == SP_TIMELINE_ROTATE)
                    frame[1] = GetFloat(key, "angle", 0, where);
                else
                {
                    frame[1] = GetFloat(key, "x", fallback, where) * scale;
                    frame[2] = GetFloat(key, "y", fallback, where) * scale;
                }
                ReadCurve(key, &timeline->super, i, where);
            }
            // Because Keys checked the order, the last frame's time is the latest.
            duration = std::max(duration, timeline->super.super.frames[(count - 1) * entries]);
            return owner;
        }

        TimelinePtr ReadColorTimeline(const Value& list, int slotIndex, float& duration, const std::string& where)
        {
            const Value& keys = Keys(list, where);
            int count = static_cast<int>(keys.Size());
            auto* timeline = NewCurveTimeline<spColorTimeline>(SP_TIMELINE_COLOR, count);
            TimelinePtr owner(&timeline->super.super);
            timeline->slotIndex = slotIndex;
            // Each frame holds the time plus r, g, b and a; a key without a colour is opaque
            // white.
            timeline->super.super.frames = NewArray<float>(static_cast<size_t>(count) * 5);
            timeline->super.curves = NewArray<float>(static_cast<size_t>(count) * 5);
            for (int i = 0; i < count; ++i)
            {
                float* frame = timeline->super.super.frames + i * 5;
                frame[0] = GetFloat(keys[i], "time", 0, where);
                spColor color = GetColor(keys[i], "color", where);
                frame[1] = color.r, frame[2] = color.g, frame[3] = color.b, frame[4] = color.a;
                ReadCurve(keys[i], &timeline->super, i, where);
            }
            duration = std::max(duration, timeline->super.super.frames[(count - 1) * 5]);
            return owner;
        }

        TimelinePtr ReadAttachmentTimeline(const Value& list, int slotIndex, float& duration, const std::string& where)
        {
            const Value& keys = Keys(list, where);
            int count = static_cast<int>(keys.Size());
            auto* timeline = New<spAttachmentTimeline>();
            TimelinePtr owner(&timeline->super);
            timeline->super.type = SP_TIMELINE_ATTACHMENT;
            timeline->slotIndex = slotIndex;
            // Each key gets one time and one copied attachment name.
            timeline->super.frames = NewArray<float>(count);
            timeline->attachmentNames = NewArray<const char*>(count);
            timeline->super.framesCount = count;
            for (int i = 0; i < count; ++i)
            {
                timeline->super.frames[i] = GetFloat(keys[i], "time", 0, where);
                timeline->attachmentNames[i] = CopyString(GetString(keys[i], "name", nullptr, where));
            }
            duration = std::max(duration, timeline->super.frames[count - 1]);
            return owner;
        }

        TimelinePtr ReadDrawOrderTimeline(const Value& list, float& duration, const std::string& where)
        {
            const Value& keys = Keys(list, where);
            int count = static_cast<int>(keys.Size());
            int slotsCount = m_Data->slotsCount;
            auto* timeline = New<spDrawOrderTimeline>();
            TimelinePtr owner(&timeline->super);
            timeline->super.type = SP_TIMELINE_DRAWORDER;
            timeline->slotsCount = slotsCount;
            timeline->super.frames = NewArray<float>(count);
            timeline->drawOrders = NewArray<int*>(count);
            timeline->super.framesCount = count;
            std::vector<int> unchanged;
            for (int i = 0; i < count; ++i)
            {
                const Value& key = keys[i];
                timeline->super.frames[i] = GetFloat(key, "time", 0, where);
                const Value* offsets = Member(key, "offsets");
                if (!offsets || offsets->IsNull())
                    continue; // the setup order
                if (!offsets->IsArray())
                    Fail(where + ": \"offsets\" is not a list");
                // Each listed slot moves by its offset; the others keep their order in the gaps.
                int* order = NewArray<int>(slotsCount);
                timeline->drawOrders[i] = order;
                // -1 marks a place in the order that is still free.
                std::fill(order, order + slotsCount, -1);
                unchanged.clear();
                int originalIndex = 0;
                for (const Value& offsetMap : offsets->GetArray())
                {
                    CheckObject(offsetMap, where + " offset");
                    int slotIndex = spSkeletonData_findSlotIndex(m_Data, GetString(offsetMap, "slot", nullptr, where));
                    if (slotIndex < 0)
                        Fail("Slot not found: " + std::string(GetString(offsetMap, "slot", "(none)", where)) + " (" +
                             where + ")");
                    // Slots must be listed in strictly ascending order, because originalIndex has
                    // already moved past every earlier slot.
                    if (slotIndex < originalIndex)
                        Fail(where + ": offsets are not in slot order");
                    // Slots skipped over are queued, in order, as the unchanged ones.
                    while (originalIndex != slotIndex)
                        unchanged.push_back(originalIndex++);
                    // The target is summed in long long so that an extreme offset cannot overflow
                    // before the range check.
                    long long target = static_cast<long long>(originalIndex) + GetInt(offsetMap, "offset", 0, where);
                    // The target must be inside the order and not already taken by a slot moved
                    // earlier.
                    if (target < 0 || target >= slotsCount || order[target] != -1)
                        Fail(where + ": the offset of slot " + Quote(m_Data->slots[slotIndex]->name) +
                             " moves it out of the draw order");
                    order[target] = originalIndex++;
                }
                while (originalIndex < slotsCount)
                    unchanged.push_back(originalIndex++);
                // Free places are filled from the back with the unchanged slots, popped from the
                // back. Example: 4 slots and slot 1 with offset 2 give order [-1, -1, -1, 1] and
                // unchanged [0, 2, 3]. Filling then gives [0, 2, 3, 1].
                for (int ii = slotsCount - 1; ii >= 0; --ii)
                    if (order[ii] == -1)
                    {
                        if (unchanged.empty())
                            Fail(where + ": the offsets do not make a draw order");
                        order[ii] = unchanged.back();
                        unchanged.pop_back();
                    }
            }
            duration = std::max(duration, timeline->super.frames[count - 1]);
            return owner;
        }

        spSkeletonJson* m_Json;
        spSkeletonData* m_Data = nullptr;
        // Filled while skins are read and emptied by ResolveLinkedMeshes.
        std::vector<LinkedMesh> m_LinkedMeshes;
    };
} // namespace

// The loader only stores the atlas pointer; spAttachmentLoader_dispose does not free the atlas.
spAttachmentLoader* spAtlasAttachmentLoader_create(spAtlas* atlas)
{
    auto* loader = New<spAttachmentLoader>();
    loader->atlas = atlas;
    return loader;
}

void spAttachmentLoader_dispose(spAttachmentLoader* self)
{
    if (!self)
        return;
    SpineInternal::FreeString(self->error1);
    SpineInternal::FreeString(self->error2);
    _spFree(self);
}

spSkeletonJson* spSkeletonJson_createWithLoader(spAttachmentLoader* attachmentLoader)
{
    auto* self = New<spSkeletonJson>();
    // Scale starts at 1, and the reader multiplies positions, lengths and translate keys by it.
    // Only spSkeletonJson_create sets ownsLoader.
    self->scale = 1;
    self->attachmentLoader = attachmentLoader;
    return self;
}

spSkeletonJson* spSkeletonJson_create(spAtlas* atlas)
{
    spSkeletonJson* self = spSkeletonJson_createWithLoader(spAtlasAttachmentLoader_create(atlas));
    self->ownsLoader = 1;
    return self;
}

void spSkeletonJson_dispose(spSkeletonJson* self)
{
    if (!self)
        return;
    // Only a loader created by spSkeletonJson_create is freed; a loader passed to createWithLoader
    // is left to the caller.
    if (self->ownsLoader)
        spAttachmentLoader_dispose(self->attachmentLoader);
    SpineInternal::FreeString(self->error);
    _spFree(self);
}

void _spSkeletonJson_setError(spSkeletonJson* self, const char* value1, const char* value2)
{
    // Null parts count as empty, so a null path still produces a message.
    std::string text = std::string(value1 ? value1 : "") + (value2 ? value2 : "");
    SpineInternal::FreeString(self->error);
    self->error = CopyString(text.c_str());
}

spSkeletonData* spSkeletonJson_readSkeletonData(spSkeletonJson* self, const char* json)
{
    // Clearing the earlier error means a successful read leaves error null.
    SpineInternal::FreeString(self->error);
    self->error = nullptr;
    try
    {
        // The temporary Reader is destroyed as the exception leaves it, which disposes any partial
        // skeleton data. Only ReadError is caught here.
        return Reader(self).Read(json);
    }
    catch (const ReadError& error)
    {
        _spSkeletonJson_setError(self, error.text.c_str(), nullptr);
        return nullptr;
    }
}

spSkeletonData* spSkeletonJson_readSkeletonDataFile(spSkeletonJson* self, const char* path)
{
    // A null path opens "", which fails and leads to the error below with an empty name.
    std::ifstream file(path ? path : "", std::ios::binary);
    std::string text;
    if (file.is_open())
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // A file that opens but holds nothing counts as unreadable too.
    if (!file.is_open() || file.bad() || text.empty())
    {
        _spSkeletonJson_setError(self, "Unable to read skeleton file: ", path);
        return nullptr;
    }
    // The text outlives the call, since parsing finishes before the function returns.
    return spSkeletonJson_readSkeletonData(self, text.c_str());
}
