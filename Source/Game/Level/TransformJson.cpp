/*
 * Writes the Transform, RigidBody, three collider and camera-path components as JSON objects under
 * their type name, and builds new components back from such objects. Each Serialize function emits
 * a key and an object of the component's fields through JsonOut. The matching Deserialize reads
 * that object's members with the JsonIn helpers, constructs the component in a NewComponent holder
 * and returns what Keep() gives back. The three collider readers share one group reader that warns
 * through the ReadContext when the group is absent, and the polygon reader refuses fewer than
 * three points.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// JSON forms of the Transform, the rigid body, the three colliders and the camera path.
#include "Engine/Transform.h"
#include "Game/Level/ComponentJson.h"
#include "Game/World/CameraPathController.h"
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderLine.h"
#include "Physics/ColliderPolygon.h"
#include "Physics/RigidBody.h"

#include <array>
#include <vector>

namespace Serialization
{
    using namespace JsonIn;

    namespace
    {
        // Colliders read without a group get group 0, which collides with nothing.
        int ReadColliderGroup(const JsonValue& value, const ReadContext& context)
        {
            // Only a missing key takes the warning path; a present key is read as an integer.
            const JsonValue* group = Find(value, "ColliderGroup");
            if (!group)
            {
                context.Warn("no \"ColliderGroup\": group 0 collides with nothing");
                return 0;
            }
            return Int(*group, "ColliderGroup");
        }
    } // namespace

    void SerializeTransform(const Engine::Transform& component, JsonOut& out)
    {
        out.Key("Transform");
        out.StartObject();
        // Position is written with three components, so its z survives the round trip; Scale and
        // CenterPoint have two.
        out.MemberVec3("Position", component.Position);
        out.MemberVec2("Scale", component.Scale);
        out.MemberNumber("Rotation", component.Rotation);
        out.MemberVec2("CenterPoint", component.CenterPoint);
        out.EndObject();
    }

    std::int64_t DeserializeTransform(const JsonValue& value, const ReadContext&)
    {
        const glm::vec3 position = RequiredVec3(value, "Position");
        const glm::vec2 scale = RequiredVec2(value, "Scale");
        const float rotation = Number0(value, "Rotation");
        // CenterPoint is applied only when the key exists, so a file without it keeps whatever the
        // Transform constructor sets.
        std::optional<glm::vec2> center;
        if (const JsonValue* member = Find(value, "CenterPoint"))
            center = Vec2(*member, "CenterPoint");
        NewComponent<Engine::Transform> transform(position, scale, rotation);
        if (center)
            transform->CenterPoint = *center;
        return transform.Keep();
    }

    void SerializeRigidBody(const Physics::RigidBody& component, JsonOut& out)
    {
        out.Key("RigidBody");
        out.StartObject();
        // The members are written in a different order from the one the reader uses, which does
        // not matter because both sides go by key.
        out.MemberBool("IsDynamic", component.IsDynamic);
        out.MemberNumber("TerminalVelocity", component.TerminalVelocity);
        out.MemberNumber("InverseMass", component.InverseMass);
        out.MemberNumber("DragCoefficient", component.DragCoefficient);
        out.MemberNumber("Restitution", component.Restitution);
        out.MemberNumber("FrictionCoefficient", component.FrictionCoefficient);
        out.MemberNumber("GravityScalar", component.GravityScalar);
        out.EndObject();
    }

    std::int64_t DeserializeRigidBody(const JsonValue& value, const ReadContext& context)
    {
        // GravityScalar is the one rigid-body number read with an explicit fallback of 1.0f; the
        // others go through Number0.
        const float gravityScalar = Number(value, "GravityScalar", 1.0f);
        const float friction = Number0(value, "FrictionCoefficient");
        const float restitution = Number0(value, "Restitution");
        const float drag = Number0(value, "DragCoefficient");
        // The warning is raised before the read and does not stop it; the body is still built with
        // whatever Number0 returns.
        if (!Has(value, "InverseMass"))
            context.Warn("no \"InverseMass\": inverse mass 0 makes the body immovable");
        const float inverseMass = Number0(value, "InverseMass");
        const float terminalVelocity = Number0(value, "TerminalVelocity");
        const bool isDynamic = Bool(value, "IsDynamic");
        NewComponent<Physics::RigidBody> body(isDynamic, terminalVelocity, inverseMass, drag, restitution, friction,
                                              gravityScalar);
        return body.Keep();
    }

    void SerializeColliderCircle(const Physics::ColliderCircle& component, JsonOut& out)
    {
        out.Key("ColliderCircle");
        out.StartObject();
        out.MemberNumber("Radius", component.Radius);
        out.MemberVec2("Offset", component.Offset);
        out.MemberBool("IsTriggerOnly", component.IsTriggerOnly);
        out.MemberInt("ColliderGroup", component.ColliderGroup);
        out.EndObject();
    }

    std::int64_t DeserializeColliderCircle(const JsonValue& value, const ReadContext& context)
    {
        // Offset is required while Radius is not, so a circle without a radius is still built.
        const float radius = Number0(value, "Radius");
        const glm::vec2 offset = RequiredVec2(value, "Offset");
        const bool trigger = Bool(value, "IsTriggerOnly");
        const int group = ReadColliderGroup(value, context);
        NewComponent<Physics::ColliderCircle> circle(radius, offset, trigger, group);
        return circle.Keep();
    }

    void SerializeColliderPolygon(const Physics::ColliderPolygon& component, JsonOut& out)
    {
        out.Key("ColliderPolygon");
        out.StartObject();
        out.Key("PointOffsets");
        out.StartArray();
        // Points are written as a bare array of two-number vectors, in the collider's stored
        // order, which the reader below restores index by index.
        for (const glm::vec2& point : component.PointOffsets)
            out.Vec2(point);
        out.EndArray();
        out.MemberBool("IsTriggerOnly", component.IsTriggerOnly);
        out.MemberInt("ColliderGroup", component.ColliderGroup);
        out.EndObject();
    }

    std::int64_t DeserializeColliderPolygon(const JsonValue& value, const ReadContext& context)
    {
        // Most polygons are boxes and short outlines: their points are read into a buffer on the
        // stack, longer ones into a heap block.
        std::array<glm::vec2, 8> shortPoints;
        std::vector<glm::vec2> longPoints;
        glm::vec2* points = shortPoints.data();
        std::size_t count = 0;
        if (const JsonValue* offsets = OptionalArray(value, "PointOffsets"))
        {
            // The heap block is sized to the exact array length: a polygon of 12 points gets a
            // 12-element vector, while one of 4 fills half of the 8-slot stack buffer.
            if (offsets->Size() > shortPoints.size())
            {
                longPoints.resize(offsets->Size());
                points = longPoints.data();
            }
            // count rises by one per element, so it ends equal to the array's size; each element
            // must read as a two-number vector.
            for (const JsonValue& point : offsets->GetArray())
                points[count++] = Vec2(point, "PointOffsets");
        }
        // A polygon needs an area to collide; fewer points would be refused by the collider and
        // leave an empty shape behind.
        if (count < 3)
            Fail("PointOffsets", "has " + std::to_string(count) + " points, a polygon needs at least 3");
        // The group is read after the point check, so a polygon refused for too few points never
        // reaches the group warning.
        const int group = ReadColliderGroup(value, context);
        const bool trigger = Bool(value, "IsTriggerOnly");
        // The collider receives the buffer pointer and count; both buffers are locals that end
        // when this function returns.
        NewComponent<Physics::ColliderPolygon> polygon(points, count, trigger, group);
        return polygon.Keep();
    }

    void SerializeColliderLine(const Physics::ColliderLine& component, JsonOut& out)
    {
        out.Key("ColliderLine");
        out.StartObject();
        out.MemberVec2("LeftPoint", component.LeftPoint);
        out.MemberVec2("RightPoint", component.RightPoint);
        out.MemberBool("IsTriggerOnly", component.IsTriggerOnly);
        out.MemberInt("ColliderGroup", component.ColliderGroup);
        out.EndObject();
    }

    std::int64_t DeserializeColliderLine(const JsonValue& value, const ReadContext& context)
    {
        // Both end points are required, and they are passed left first, whatever order they are
        // read in.
        const int group = ReadColliderGroup(value, context);
        const bool trigger = Bool(value, "IsTriggerOnly");
        const glm::vec2 right = RequiredVec2(value, "RightPoint");
        const glm::vec2 left = RequiredVec2(value, "LeftPoint");
        NewComponent<Physics::ColliderLine> line(left, right, trigger, group);
        return line.Keep();
    }

    void SerializeCameraPathController(const Engine::CameraPathController& component, JsonOut& out)
    {
        out.Key("CameraPathController");
        out.StartObject();
        out.MemberBool("DestroyWhenComplete", component.DestroyWhenComplete);
        out.Key("Nodes");
        out.StartArray();
        // Each node becomes an object of its position and its time, in list order; the reader
        // appends them in the same order.
        for (const Engine::CameraPathController::Node& node : component.Nodes)
        {
            out.StartObject();
            out.MemberVec3("Position", node.Position);
            out.MemberNumber("TimeAtNode", node.TimeAtNode);
            out.EndObject();
        }
        out.EndArray();
        out.EndObject();
    }

    std::int64_t DeserializeCameraPathController(const JsonValue& value, const ReadContext&)
    {
        NewComponent<Engine::CameraPathController> path;
        // The component is created before any member is read, and nodes are appended to it one by
        // one.
        path->DestroyWhenComplete = Bool(value, "DestroyWhenComplete");
        if (const JsonValue* nodes = OptionalArray(value, "Nodes"))
            for (const JsonValue& node : nodes->GetArray())
            {
                // Each array element must be an object before its members are looked up; Position
                // is required, while a missing TimeAtNode still yields a time from Number0.
                AsObject(node, "Nodes");
                const glm::vec3 position = RequiredVec3(node, "Position");
                path->Nodes.push_back({position, Number0(node, "TimeAtNode")});
            }
        return path.Keep();
    }
} // namespace Serialization
