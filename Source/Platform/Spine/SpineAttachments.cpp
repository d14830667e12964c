// Attachments: region corners and texture coordinates, mesh vertices (weighted and unweighted).
#include "Platform/Spine/SpineInternal.h"

#include <cmath>

namespace
{
    // Indices into a region attachment's eight-float arrays: x then y for each corner, in the
    // order bottom-left, upper-left, upper-right, bottom-right.
    enum Corner
    {
        BLX = 0,
        BLY,
        ULX,
        ULY,
        URX,
        URY,
        BRX,
        BRY
    };

    void FreeVertexAttachment(spVertexAttachment* self)
    {
        _spFree(self->bones);
        _spFree(self->vertices);
    }
} // namespace

void spRegionAttachment_setUVs(spRegionAttachment* self, float u, float v, float u2, float v2, int rotate)
{
    // v grows downwards on the page, so the bottom corners take v2. A packed region is turned a
    // quarter counter-clockwise: the image's top edge runs down the packed rectangle's left side.
    float* uvs = self->uvs;
    // Any non-zero rotate selects the turned layout, in which the bottom-left corner takes u2, v2
    // rather than u, v2.
    if (rotate)
    {
        uvs[BLX] = u2, uvs[BLY] = v2;
        uvs[ULX] = u, uvs[ULY] = v2;
        uvs[URX] = u, uvs[URY] = v;
        uvs[BRX] = u2, uvs[BRY] = v;
    }
    else
    {
        uvs[BLX] = u, uvs[BLY] = v2;
        uvs[ULX] = u, uvs[ULY] = v;
        uvs[URX] = u2, uvs[URY] = v;
        uvs[BRX] = u2, uvs[BRY] = v2;
    }
}

void spRegionAttachment_updateOffset(spRegionAttachment* self)
{
    // The packed image may be trimmed: place it within the original size, centred on (x, y).
    float originalWidth = self->regionOriginalWidth > 0 ? static_cast<float>(self->regionOriginalWidth) : 1.0f;
    float originalHeight = self->regionOriginalHeight > 0 ? static_cast<float>(self->regionOriginalHeight) : 1.0f;
    // regionScale turns original-image pixels into attachment units, and a non-positive original
    // size counts as 1. Example: width 100 over an original width of 200 at scaleX 1 gives 0.5, so
    // regionOffsetX 10 moves the left edge from -50 to -45.
    float regionScaleX = self->width / originalWidth * self->scaleX;
    float regionScaleY = self->height / originalHeight * self->scaleY;
    float localX = -self->width / 2 * self->scaleX + self->regionOffsetX * regionScaleX;
    float localY = -self->height / 2 * self->scaleY + self->regionOffsetY * regionScaleY;
    float localX2 = localX + self->regionWidth * regionScaleX;
    float localY2 = localY + self->regionHeight * regionScaleY;
    // Corners are turned by rotation degrees about the origin, then moved to x, y; the
    // world-vertex function reads only offset, so offset must be recomputed here after any of
    // these fields change.
    float radians = self->rotation * SpineInternal::kDegRad;
    float cosine = std::cos(radians), sine = std::sin(radians);
    float* offset = self->offset;
    auto place = [&](int corner, float lx, float ly)
    {
        offset[corner] = lx * cosine - ly * sine + self->x;
        offset[corner + 1] = lx * sine + ly * cosine + self->y;
    };
    place(BLX, localX, localY);
    place(ULX, localX, localY2);
    place(URX, localX2, localY2);
    place(BRX, localX2, localY);
}

void spRegionAttachment_computeWorldVertices(spRegionAttachment* self, spBone* bone, float* vertices, int offset,
                                             int stride)
{
    const float* local = self->offset;
    // Each corner goes through the bone's world matrix and position; results land at offset plus
    // 0, 1, 2 and 3 strides, so the buffer needs offset + 3 stride + 2 floats.
    for (int corner = 0; corner < 4; ++corner)
    {
        float x = local[corner * 2], y = local[corner * 2 + 1];
        vertices[offset] = x * bone->a + y * bone->b + bone->worldX;
        vertices[offset + 1] = x * bone->c + y * bone->d + bone->worldY;
        offset += stride;
    }
}

void spVertexAttachment_computeWorldVertices(spVertexAttachment* self, spSlot* slot, int start, int count,
                                             float* worldVertices, int offset, int stride)
{
    // start and count are in floats, two per vertex; an empty count or a range past
    // worldVerticesLength writes nothing.
    if (start < 0 || count <= 0 || start + count > self->worldVerticesLength)
        return;
    const float* vertices = self->vertices;
    // Count 6 with stride 2 from offset 0 gives end 6 and fills worldVertices 0 through 5.
    int end = offset + (count >> 1) * stride;
    if (!self->bones)
    {
        const spBone* bone = slot->bone;
        for (int v = start, w = offset; w < end; v += 2, w += stride)
        {
            float vx = vertices[v], vy = vertices[v + 1];
            worldVertices[w] = vx * bone->a + vy * bone->b + bone->worldX;
            worldVertices[w + 1] = vx * bone->c + vy * bone->d + bone->worldY;
        }
        return;
    }
    // Skip the bone lists of the vertices before start.
    int v = 0, skip = 0;
    // Weighted layout: bones holds, per vertex, a count n and n skeleton bone indices; vertices
    // holds n triples x, y, weight. For bones 2, 0, 1, 1, 3 and start 2, v becomes 3 and skip 2,
    // so reading begins at bones[3] and vertices[6].
    for (int i = 0; i < start; i += 2)
    {
        int n = self->bones[v];
        v += n + 1;
        skip += n;
    }
    spBone** skeletonBones = slot->bone->skeleton->bones;
    for (int w = offset, b = skip * 3; w < end; w += stride)
    {
        float wx = 0, wy = 0;
        int n = self->bones[v++];
        n += v;
        for (; v < n; ++v, b += 3)
        {
            const spBone* bone = skeletonBones[self->bones[v]];
            float vx = vertices[b], vy = vertices[b + 1], weight = vertices[b + 2];
            wx += (vx * bone->a + vy * bone->b + bone->worldX) * weight;
            wy += (vx * bone->c + vy * bone->d + bone->worldY) * weight;
        }
        worldVertices[w] = wx;
        worldVertices[w + 1] = wy;
    }
}

void spMeshAttachment_updateUVs(spMeshAttachment* self)
{
    int length = self->super.worldVerticesLength;
    float width = self->regionU2 - self->regionU, height = self->regionV2 - self->regionV;
    _spFree(self->uvs);
    self->uvs = SpineInternal::NewArray<float>(length);
    // regionUVs run 0 to 1 within the region; a rotated region takes u from the local y and v from
    // the flipped local x, so local 0, 0 lands at regionU, regionV2. A zero length leaves uvs
    // null.
    for (int i = 0; i + 1 < length; i += 2)
    {
        if (self->regionRotate)
        {
            self->uvs[i] = self->regionU + self->regionUVs[i + 1] * width;
            self->uvs[i + 1] = self->regionV + height - self->regionUVs[i] * height;
        }
        else
        {
            self->uvs[i] = self->regionU + self->regionUVs[i] * width;
            self->uvs[i + 1] = self->regionV + self->regionUVs[i + 1] * height;
        }
    }
}

namespace SpineInternal
{
    void DisposeAttachment(spAttachment* attachment)
    {
        if (!attachment)
            return;
        // Both mesh kinds share one layout and free the same arrays; types not listed here lose
        // only their name and block.
        switch (attachment->type)
        {
        case SP_ATTACHMENT_REGION:
            FreeString(reinterpret_cast<spRegionAttachment*>(attachment)->path);
            break;
        case SP_ATTACHMENT_MESH:
        case SP_ATTACHMENT_LINKED_MESH:
        {
            auto* mesh = reinterpret_cast<spMeshAttachment*>(attachment);
            FreeVertexAttachment(&mesh->super);
            FreeString(mesh->path);
            _spFree(mesh->regionUVs);
            _spFree(mesh->uvs);
            _spFree(mesh->triangles);
            _spFree(mesh->edges);
            break;
        }
        case SP_ATTACHMENT_PATH:
            FreeVertexAttachment(reinterpret_cast<spVertexAttachment*>(attachment));
            _spFree(reinterpret_cast<spPathAttachment*>(attachment)->lengths);
            break;
        case SP_ATTACHMENT_BOUNDING_BOX:
        case SP_ATTACHMENT_CLIPPING:
            FreeVertexAttachment(reinterpret_cast<spVertexAttachment*>(attachment));
            break;
        case SP_ATTACHMENT_POINT:
            break;
        }
        FreeString(attachment->name);
        _spFree(attachment);
    }
} // namespace SpineInternal
