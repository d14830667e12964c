#pragma once
// Skeletal animation runtime: our own implementation of the C interface the animators call, reading
// skeletons exported as JSON in the 3.7 format and texture atlases in the common text format.
//
// Sections of this header:
//   1. Allocation hooks, error reports and atlas page-texture callbacks (set from above)
//   2. Colours, enumerations and their value ranges
//   3. Atlas: pages and regions
//   4. Skeleton data: bones, slots, skins, attachments, animations, events
//   5. Attachments: region, mesh (weighted and unweighted), the other typed kinds
//   6. Skeleton JSON reader with its atlas attachment loader
//   7. Skeleton: bones, slots, world transforms, skins
//   8. Animations, timelines and curves
//   9. Animation state: tracks, queueing and mixing
//
// Covers:
//   spAtlas_create, spAtlas_createFromFile, spAtlas_findRegion, spAtlas_dispose
//   spSkeletonJson_create, spSkeletonJson_createWithLoader, spSkeletonJson_readSkeletonData,
//   spSkeletonJson_readSkeletonDataFile, spSkeletonJson_dispose, spAtlasAttachmentLoader_create,
//   spAttachmentLoader_dispose
//   spSkeletonData_findBone/findBoneIndex/findSlot/findSlotIndex/findSkin/findAnimation, _dispose
//   spSkin_getAttachment, spSkin_getAttachmentName
//   spSkeleton_create, _dispose, _updateWorldTransform, _setToSetupPose, _setBonesToSetupPose,
//   _setSlotsToSetupPose, _findBone, _findBoneIndex, _findSlot, _findSlotIndex, _setSkin,
//   _setSkinByName, _getAttachmentForSlotName, _getAttachmentForSlotIndex, _setAttachment
//   spBone_updateWorldTransform, spBone_localToWorld, spBone_worldToLocal, spBone_getWorldRotationX/Y,
//   spBone_getWorldScaleX/Y
//   spSlot_setAttachment, spSlot_setToSetupPose
//   spRegionAttachment_computeWorldVertices, spRegionAttachment_setUVs, spRegionAttachment_updateOffset
//   spVertexAttachment_computeWorldVertices, spMeshAttachment_updateUVs
//   spAnimation_apply, spCurveTimeline_getCurvePercent, spTimeline_apply
//   spAnimationStateData_create/_dispose/_setMix/_setMixByName/_getMix
//   spAnimationState_create/_dispose/_update/_apply/_clearTracks/_clearTrack/_setAnimation/
//   _setAnimationByName/_addAnimation/_addAnimationByName/_setEmptyAnimation/_addEmptyAnimation/
//   _setEmptyAnimations/_getCurrent
//   spTrackEntry_getAnimationTime
//
// What it does not do, and how it differs from the runtime whose interface it keeps:
// - IK, transform and path constraints, deform (free-form deformation) timelines, two-colour
//   timelines and events are read past and not applied: a skeleton that has them loads and poses
//   without them. Event timelines are skipped, so spAnimationState has no listener.
// - Clipping attachments are read but clip nothing; bounding boxes, paths and points are read
//   with their vertices and positions so that callers can see their types.
// - Bezier curves are evaluated exactly (the x of the curve solved for the time fraction) rather
//   than from a table of straight segments.
// - Bad files never crash: every index, count and name is checked while reading, and a skeleton or
//   atlas that fails a check is not made. The reason is in spSkeletonJson's error (JSON) or sent
//   to the error report (atlas: line number and what is wrong).
// - The reports of the five checked calls (spAnimationState_setAnimationByName and the others,
//   see section 1) go to the error report set with spSetErrorReport; the default writes them to
//   the standard error stream.
// - Every allocation goes through the hooks of section 1; reading runs on any thread, several at
//   once (no shared state besides the hooks, which are set once before the first call).
#include <cstddef>

// ---------------------------------------------------------------------------------------------
// 1. Hooks and reports
// ---------------------------------------------------------------------------------------------

// Allocation hooks; the defaults are the C library's. Set them before any other call.
void _spSetMalloc(void* (*allocate)(size_t size));
void _spSetDebugMalloc(void* (*allocate)(size_t size, const char* file, int line));
void _spSetRealloc(void* (*reallocate)(void* block, size_t size));
void _spSetFree(void (*release)(void* block));

void* _spMalloc(size_t size, const char* file, int line);
void* _spCalloc(size_t count, size_t size, const char* file, int line);
void* _spRealloc(void* block, size_t size);
void _spFree(void* block);

// Receives the text of every report of the checked calls, for example
// "spSkeleton_create(): self->data was nullptr", and the reasons an atlas could not be read.
// Called on the thread that made the failing call. Null restores the default (standard error).
void spSetErrorReport(void (*report)(const char* text));

struct spAtlasPage;
// Creates the texture of an atlas page while the atlas is read (path = the atlas directory joined
// with the page's file name) and releases it when the atlas is disposed. Both run on the thread
// that creates or disposes the atlas. Without callbacks pages have no renderer object.
void spSetAtlasPageTextureCallbacks(void (*create)(spAtlasPage* page, const char* path),
                                    void (*dispose)(spAtlasPage* page));

// ---------------------------------------------------------------------------------------------
// 2. Colours and enumerations
// ---------------------------------------------------------------------------------------------

struct spColor
{
    float r, g, b, a;
};

enum spAttachmentType
{
    SP_ATTACHMENT_REGION = 0,
    SP_ATTACHMENT_BOUNDING_BOX = 1,
    SP_ATTACHMENT_MESH = 2,
    SP_ATTACHMENT_LINKED_MESH = 3,
    SP_ATTACHMENT_PATH = 4,
    SP_ATTACHMENT_POINT = 5,
    SP_ATTACHMENT_CLIPPING = 6,
};

enum spBlendMode
{
    SP_BLEND_MODE_NORMAL = 0,
    SP_BLEND_MODE_ADDITIVE = 1,
    SP_BLEND_MODE_MULTIPLY = 2,
    SP_BLEND_MODE_SCREEN = 3,
};

// How a timeline's value combines with the pose: SETUP from the setup pose, FIRST and REPLACE
// from the current pose (FIRST marks the first timeline to touch a property), ADD on top of it.
enum spMixBlend
{
    SP_MIX_BLEND_SETUP = 0,
    SP_MIX_BLEND_FIRST = 1,
    SP_MIX_BLEND_REPLACE = 2,
    SP_MIX_BLEND_ADD = 3,
};

// IN while an animation mixes in (or is applied alone), OUT while it mixes out.
enum spMixDirection
{
    SP_MIX_DIRECTION_IN = 0,
    SP_MIX_DIRECTION_OUT = 1,
};

enum spTransformMode
{
    SP_TRANSFORMMODE_NORMAL = 0,
    SP_TRANSFORMMODE_ONLYTRANSLATION = 1,
    SP_TRANSFORMMODE_NOROTATIONORREFLECTION = 2,
    SP_TRANSFORMMODE_NOSCALE = 3,
    SP_TRANSFORMMODE_NOSCALEORREFLECTION = 4,
};

// ---------------------------------------------------------------------------------------------
// 3. Atlas
// ---------------------------------------------------------------------------------------------

enum spAtlasFormat
{
    SP_ATLAS_UNKNOWN_FORMAT,
    SP_ATLAS_ALPHA,
    SP_ATLAS_INTENSITY,
    SP_ATLAS_LUMINANCE_ALPHA,
    SP_ATLAS_RGB565,
    SP_ATLAS_RGBA4444,
    SP_ATLAS_RGB888,
    SP_ATLAS_RGBA8888,
};

enum spAtlasFilter
{
    SP_ATLAS_UNKNOWN_FILTER,
    SP_ATLAS_NEAREST,
    SP_ATLAS_LINEAR,
    SP_ATLAS_MIPMAP,
    SP_ATLAS_MIPMAP_NEAREST_NEAREST,
    SP_ATLAS_MIPMAP_LINEAR_NEAREST,
    SP_ATLAS_MIPMAP_NEAREST_LINEAR,
    SP_ATLAS_MIPMAP_LINEAR_LINEAR,
};

enum spAtlasWrap
{
    SP_ATLAS_MIRROREDREPEAT,
    SP_ATLAS_CLAMPTOEDGE,
    SP_ATLAS_REPEAT,
};

struct spAtlas;

struct spAtlasPage
{
    const spAtlas* atlas;
    const char* name;
    spAtlasFormat format;
    spAtlasFilter minFilter, magFilter;
    spAtlasWrap uWrap, vWrap;
    void* rendererObject; // set by the page-texture callback
    int width, height;    // from the page's size line; 0 when it has none
    spAtlasPage* next;
};

struct spAtlasRegion
{
    const char* name;
    int x, y, width, height; // width and height as the image is shown, before packing rotation
    float u, v, u2, v2;
    int offsetX, offsetY;
    int originalWidth, originalHeight;
    int index;
    int rotate; // packed turned by 90 degrees
    int flip;
    int* splits; // 4 values, or null
    int* pads;   // 4 values, or null
    spAtlasPage* page;
    spAtlasRegion* next;
};

struct spAtlas
{
    spAtlasPage* pages;
    spAtlasRegion* regions;
    void* rendererObject;
};

// Reads an atlas from text; dir is the folder the page images are named from. Returns null (after
// a report naming the line) when a line is malformed; the pages made so far are disposed.
spAtlas* spAtlas_create(const char* data, int length, const char* dir, void* rendererObject = nullptr);
spAtlas* spAtlas_createFromFile(const char* path, void* rendererObject = nullptr);
void spAtlas_dispose(spAtlas* atlas);
spAtlasRegion* spAtlas_findRegion(const spAtlas* atlas, const char* name);

// ---------------------------------------------------------------------------------------------
// 4. Skeleton data
// ---------------------------------------------------------------------------------------------

struct spBoneData
{
    int index;
    const char* name;
    spBoneData* parent;
    float length;
    float x, y, rotation, scaleX, scaleY, shearX, shearY;
    spTransformMode transformMode;
};

struct spSlotData
{
    int index;
    const char* name;
    spBoneData* boneData;
    const char* attachmentName; // setup-pose attachment, or null
    spColor color;
    spColor* darkColor; // null unless the slot has a dark colour
    spBlendMode blendMode;
};

struct spEventData
{
    const char* name;
    int intValue;
    float floatValue;
    const char* stringValue;
};

struct spAttachment;
struct spSkinEntry;

struct spSkin
{
    const char* name;
    int entriesCount;
    spSkinEntry* entries; // sorted by slot index, then name
};

struct spTimeline;

struct spAnimation
{
    const char* name;
    float duration;
    int timelinesCount;
    spTimeline** timelines;
};

struct spSkeletonData
{
    const char* version;
    const char* hash;
    float x, y, width, height;

    int bonesCount;
    spBoneData** bones; // parents before children

    int slotsCount;
    spSlotData** slots;

    int skinsCount;
    spSkin** skins; // in file order
    spSkin* defaultSkin;

    int eventsCount;
    spEventData** events;

    int animationsCount;
    spAnimation** animations;
};

void spSkeletonData_dispose(spSkeletonData* self);
spBoneData* spSkeletonData_findBone(const spSkeletonData* self, const char* boneName);
int spSkeletonData_findBoneIndex(const spSkeletonData* self, const char* boneName);
spSlotData* spSkeletonData_findSlot(const spSkeletonData* self, const char* slotName);
int spSkeletonData_findSlotIndex(const spSkeletonData* self, const char* slotName);
spSkin* spSkeletonData_findSkin(const spSkeletonData* self, const char* skinName);
// Reports a null self ("spSkeletonData_findAnimation(): self was nullptr"); an unknown name gives
// null without a report.
spAnimation* spSkeletonData_findAnimation(const spSkeletonData* self, const char* animationName);

spAttachment* spSkin_getAttachment(const spSkin* self, int slotIndex, const char* name);
// The name of the index-th attachment of the slot in this skin, or null.
const char* spSkin_getAttachmentName(const spSkin* self, int slotIndex, int attachmentIndex);

// ---------------------------------------------------------------------------------------------
// 5. Attachments
// ---------------------------------------------------------------------------------------------

struct spAttachment
{
    const char* name;
    spAttachmentType type;
};

struct spBone;
struct spSlot;

struct spRegionAttachment
{
    spAttachment super;
    const char* path;
    float x, y, scaleX, scaleY, rotation, width, height;
    spColor color;

    void* rendererObject; // the spAtlasRegion
    int regionOffsetX, regionOffsetY;
    int regionWidth, regionHeight;
    int regionOriginalWidth, regionOriginalHeight;

    float offset[8]; // corners in the bone's space: bottom left, upper left, upper right, bottom right
    float uvs[8];    // texture coordinates of the same corners
};

void spRegionAttachment_setUVs(spRegionAttachment* self, float u, float v, float u2, float v2, int rotate);
void spRegionAttachment_updateOffset(spRegionAttachment* self);
// Writes the four corners (x, y) in world space, stride floats apart, from offset on.
void spRegionAttachment_computeWorldVertices(spRegionAttachment* self, spBone* bone, float* vertices, int offset,
                                             int stride);

struct spVertexAttachment
{
    spAttachment super;
    int bonesCount; // length of bones; 0 for an unweighted attachment
    int* bones;     // per vertex: the bone count n, then n bone indices
    int verticesCount;
    float* vertices;         // unweighted: x, y per vertex; weighted: x, y, weight per bone of a vertex
    int worldVerticesLength; // two floats per vertex
};

// Writes the world positions of the vertices [start / 2, (start + count) / 2), stride floats apart
// in worldVertices from offset on. Weighted vertices sum their bones' transforms by weight.
void spVertexAttachment_computeWorldVertices(spVertexAttachment* self, spSlot* slot, int start, int count,
                                             float* worldVertices, int offset, int stride);

struct spMeshAttachment
{
    spVertexAttachment super;
    void* rendererObject; // the spAtlasRegion
    int regionOffsetX, regionOffsetY;
    int regionWidth, regionHeight;
    int regionOriginalWidth, regionOriginalHeight;
    float regionU, regionV, regionU2, regionV2;
    int regionRotate;

    const char* path;
    float* regionUVs; // 0..1 within the region, per vertex
    float* uvs;       // texture coordinates on the page, per vertex
    int trianglesCount;
    unsigned short* triangles; // every index below worldVerticesLength / 2
    spColor color;
    int hullLength;
    spMeshAttachment* parentMesh; // a linked mesh's source, else null
    int inheritDeform;
    int edgesCount;
    int* edges;
    float width, height;
};

void spMeshAttachment_updateUVs(spMeshAttachment* self);

struct spBoundingBoxAttachment
{
    spVertexAttachment super;
};

struct spClippingAttachment
{
    spVertexAttachment super;
    spSlotData* endSlot;
};

struct spPathAttachment
{
    spVertexAttachment super;
    int lengthsLength;
    float* lengths;
    int closed, constantSpeed;
};

struct spPointAttachment
{
    spAttachment super;
    float x, y, rotation;
    spColor color;
};

// ---------------------------------------------------------------------------------------------
// 6. Skeleton JSON reader
// ---------------------------------------------------------------------------------------------

struct spAttachmentLoader
{
    const char* error1;
    const char* error2;
    spAtlas* atlas; // regions are looked up here by attachment path
};

// A loader that takes region and mesh images from the atlas.
spAttachmentLoader* spAtlasAttachmentLoader_create(spAtlas* atlas);
void spAttachmentLoader_dispose(spAttachmentLoader* self);

struct spSkeletonJson
{
    float scale;
    spAttachmentLoader* attachmentLoader;
    const char* error; // why the last read failed, or null
    int ownsLoader;
};

spSkeletonJson* spSkeletonJson_createWithLoader(spAttachmentLoader* attachmentLoader);
// A reader with its own atlas attachment loader.
spSkeletonJson* spSkeletonJson_create(spAtlas* atlas);
void spSkeletonJson_dispose(spSkeletonJson* self);
// Sets the reader's error text (the two parts joined); used by callers that read the file.
void _spSkeletonJson_setError(spSkeletonJson* self, const char* value1, const char* value2);
// Reads JSON text (zero-terminated). Null on failure with the reason in self->error.
spSkeletonData* spSkeletonJson_readSkeletonData(spSkeletonJson* self, const char* json);
// Reads a file; one that cannot be read sets "Unable to read skeleton file: " and the path.
spSkeletonData* spSkeletonJson_readSkeletonDataFile(spSkeletonJson* self, const char* path);

// ---------------------------------------------------------------------------------------------
// 7. Skeleton
// ---------------------------------------------------------------------------------------------

struct spSkeleton;

struct spBone
{
    spBoneData* data;
    spSkeleton* skeleton;
    spBone* parent;
    int childrenCount;
    spBone** children;
    float x, y, rotation, scaleX, scaleY, shearX, shearY;        // local pose
    float ax, ay, arotation, ascaleX, ascaleY, ashearX, ashearY; // as last applied
    int appliedValid;
    float a, b, worldX; // world transform: x' = a x + b y + worldX
    float c, d, worldY; //                  y' = c x + d y + worldY
};

void spBone_updateWorldTransform(spBone* self);
void spBone_updateWorldTransformWith(spBone* self, float x, float y, float rotation, float scaleX, float scaleY,
                                     float shearX, float shearY);
void spBone_setToSetupPose(spBone* self);
float spBone_getWorldRotationX(spBone* self);
float spBone_getWorldRotationY(spBone* self);
float spBone_getWorldScaleX(spBone* self);
float spBone_getWorldScaleY(spBone* self);
void spBone_worldToLocal(spBone* self, float worldX, float worldY, float* localX, float* localY);
void spBone_localToWorld(spBone* self, float localX, float localY, float* worldX, float* worldY);

struct spSlot
{
    spSlotData* data;
    spBone* bone;
    spColor color;
    spColor* darkColor;
    spAttachment* attachment;
    float attachmentTime; // skeleton time when the attachment was set
};

void spSlot_setAttachment(spSlot* self, spAttachment* attachment);
void spSlot_setToSetupPose(spSlot* self);

struct spSkeleton
{
    spSkeletonData* data;

    int bonesCount;
    spBone** bones;
    spBone* root;

    int slotsCount;
    spSlot** slots;
    spSlot** drawOrder;

    spSkin* skin; // current skin, or null
    spColor color;
    float time;
    float scaleX, scaleY;
    float x, y;
};

// Reports a null data ("spSkeleton_create(): self->data was nullptr") and returns null.
spSkeleton* spSkeleton_create(spSkeletonData* data);
void spSkeleton_dispose(spSkeleton* self);
// Reports a null self ("spSkeleton_updateWorldTransform(): self was NULL").
void spSkeleton_updateWorldTransform(const spSkeleton* self);
void spSkeleton_setToSetupPose(const spSkeleton* self);
void spSkeleton_setBonesToSetupPose(const spSkeleton* self);
void spSkeleton_setSlotsToSetupPose(const spSkeleton* self);
spBone* spSkeleton_findBone(const spSkeleton* self, const char* boneName);
int spSkeleton_findBoneIndex(const spSkeleton* self, const char* boneName);
spSlot* spSkeleton_findSlot(const spSkeleton* self, const char* slotName);
int spSkeleton_findSlotIndex(const spSkeleton* self, const char* slotName);
// Changing skins keeps the attachments that came from the old skin only where the new skin has
// one of the same name (that one is attached); with no skin before, the setup-pose attachments
// the new skin has are attached. Null clears the skin and keeps every attachment.
void spSkeleton_setSkin(spSkeleton* self, spSkin* skin);
// 1 when set, 0 when the skeleton data has no skin of that name; null clears the skin.
int spSkeleton_setSkinByName(spSkeleton* self, const char* skinName);
// Looks in the current skin, then in the skeleton data's default skin.
spAttachment* spSkeleton_getAttachmentForSlotName(const spSkeleton* self, const char* slotName,
                                                  const char* attachmentName);
spAttachment* spSkeleton_getAttachmentForSlotIndex(const spSkeleton* self, int slotIndex, const char* attachmentName);
// 1 when set; 0 when the slot or (a non-null) attachment is unknown.
int spSkeleton_setAttachment(spSkeleton* self, const char* slotName, const char* attachmentName);
void spSkeleton_update(spSkeleton* self, float deltaTime);

// ---------------------------------------------------------------------------------------------
// 8. Animations, timelines and curves
// ---------------------------------------------------------------------------------------------

enum spTimelineType
{
    SP_TIMELINE_ROTATE,
    SP_TIMELINE_TRANSLATE,
    SP_TIMELINE_SCALE,
    SP_TIMELINE_SHEAR,
    SP_TIMELINE_ATTACHMENT,
    SP_TIMELINE_COLOR,
    SP_TIMELINE_DRAWORDER,
};

struct spTimeline
{
    spTimelineType type;
    int framesCount; // keyframes
    float* frames;   // per keyframe: time, then the values (entries per frame depend on the type)
};

enum spCurveType
{
    SP_CURVE_LINEAR = 0,
    SP_CURVE_STEPPED = 1,
    SP_CURVE_BEZIER = 2,
};

// A timeline whose keyframes interpolate to the next one along a curve.
struct spCurveTimeline
{
    spTimeline super;
    float* curves; // per keyframe: type, then cx1, cy1, cx2, cy2 for a bezier
};

void spCurveTimeline_setLinear(spCurveTimeline* self, int frameIndex);
void spCurveTimeline_setStepped(spCurveTimeline* self, int frameIndex);
// Control points of the cubic bezier from (0, 0) to (1, 1); cx1 and cx2 are clamped into [0, 1].
void spCurveTimeline_setCurve(spCurveTimeline* self, int frameIndex, float cx1, float cy1, float cx2, float cy2);
// The eased fraction for a linear fraction between keyframe frameIndex and the next.
float spCurveTimeline_getCurvePercent(const spCurveTimeline* self, int frameIndex, float percent);

// Rotate (time, degrees), translate/scale/shear (time, x, y) of one bone.
struct spBoneTimeline
{
    spCurveTimeline super;
    int boneIndex;
};
using spRotateTimeline = spBoneTimeline;
using spTranslateTimeline = spBoneTimeline;
using spScaleTimeline = spBoneTimeline;
using spShearTimeline = spBoneTimeline;

// Colour (time, r, g, b, a) of one slot.
struct spColorTimeline
{
    spCurveTimeline super;
    int slotIndex;
};

// Attachment (time) of one slot; a null name hides the slot's attachment.
struct spAttachmentTimeline
{
    spTimeline super;
    int slotIndex;
    const char** attachmentNames;
};

// Draw order (time): per keyframe the setup index of each draw position, or null for the setup order.
struct spDrawOrderTimeline
{
    spTimeline super;
    int slotsCount;
    int** drawOrders;
};

void spTimeline_apply(const spTimeline* self, spSkeleton* skeleton, float lastTime, float time, float alpha,
                      spMixBlend blend, spMixDirection direction);
// One id per animated property (type and bone or slot), so two timelines on one property match.
int spTimeline_getPropertyId(const spTimeline* self);

// Poses the skeleton at time; a looping animation wraps time within its duration.
void spAnimation_apply(const spAnimation* self, spSkeleton* skeleton, float lastTime, float time, int loop, float alpha,
                       spMixBlend blend, spMixDirection direction);

// ---------------------------------------------------------------------------------------------
// 9. Animation state
// ---------------------------------------------------------------------------------------------

struct spAnimationStateData
{
    spSkeletonData* skeletonData;
    float defaultMix;
    const void* entries; // mixes of animation pairs
};

spAnimationStateData* spAnimationStateData_create(spSkeletonData* skeletonData);
void spAnimationStateData_dispose(spAnimationStateData* self);
void spAnimationStateData_setMixByName(spAnimationStateData* self, const char* fromName, const char* toName,
                                       float duration);
void spAnimationStateData_setMix(spAnimationStateData* self, spAnimation* from, spAnimation* to, float duration);
// The pair's mix, else defaultMix.
float spAnimationStateData_getMix(spAnimationStateData* self, spAnimation* from, spAnimation* to);

struct spTrackEntry
{
    spAnimation* animation;
    spTrackEntry* next;       // queued behind this entry
    spTrackEntry* mixingFrom; // mixing out while this one mixes in
    spTrackEntry* mixingTo;
    int trackIndex;
    int loop;
    float eventThreshold, attachmentThreshold, drawOrderThreshold;
    float animationStart, animationEnd, animationLast, nextAnimationLast;
    float delay, trackTime, trackLast, nextTrackLast, trackEnd, timeScale;
    float alpha, mixTime, mixDuration, interruptAlpha, totalAlpha;
    spMixBlend mixBlend;

    // Per timeline of the animation, how it mixes (kept by the state).
    int timelineModeCount;
    int* timelineMode;
    spTrackEntry** timelineHoldMix;
};

float spTrackEntry_getAnimationTime(spTrackEntry* entry);

struct spAnimationState
{
    spAnimationStateData* data;
    int tracksCount;
    spTrackEntry** tracks;
    float timeScale;
    void* rendererObject;
};

spAnimationState* spAnimationState_create(spAnimationStateData* data);
void spAnimationState_dispose(spAnimationState* self);
void spAnimationState_update(spAnimationState* self, float delta);
// 1 when any track was applied.
int spAnimationState_apply(spAnimationState* self, spSkeleton* skeleton);
void spAnimationState_clearTracks(spAnimationState* self);
void spAnimationState_clearTrack(spAnimationState* self, int trackIndex);
// Replaces the track's current entry, mixing from it over the new entry's mixDuration. Returns the
// new entry; it stays valid while it is current or queued.
spTrackEntry* spAnimationState_setAnimation(spAnimationState* self, int trackIndex, spAnimation* animation, int loop);
// Reports a null self, a state without data and an unknown name, and returns null.
spTrackEntry* spAnimationState_setAnimationByName(spAnimationState* self, int trackIndex, const char* animationName,
                                                  int loop);
// Queues behind the track's last entry. A delay of 0 or less starts it when the last entry ends
// (whole loops for a looping one) less the mix duration, plus the delay.
spTrackEntry* spAnimationState_addAnimation(spAnimationState* self, int trackIndex, spAnimation* animation, int loop,
                                            float delay);
// Reports an unknown name and returns null.
spTrackEntry* spAnimationState_addAnimationByName(spAnimationState* self, int trackIndex, const char* animationName,
                                                  int loop, float delay);
spTrackEntry* spAnimationState_setEmptyAnimation(spAnimationState* self, int trackIndex, float mixDuration);
spTrackEntry* spAnimationState_addEmptyAnimation(spAnimationState* self, int trackIndex, float mixDuration,
                                                 float delay);
void spAnimationState_setEmptyAnimations(spAnimationState* self, float mixDuration);
spTrackEntry* spAnimationState_getCurrent(spAnimationState* self, int trackIndex);
