/*
 * Expands one row of a component list into two functions: a function in
 * Serialization::ComponentRows that returns the type's object-form row, and
 * Engine::ComponentTypes::<Name>(), which fills a ComponentType. The json, make and panel columns
 * are bare words. Each is pasted onto RC_COMPONENT_JSON_, RC_COMPONENT_NEW_ or
 * RC_COMPONENT_REFLECTION_, so the column's value picks one of the helper macros below.
 * Parentheses written after make or panel become that helper's arguments. The NEW and REFLECTION
 * helpers use the name Type, which exists only as the alias declared inside the description
 * function, so they expand correctly only there.
 */
#pragma once
// Makes the descriptions of a domain's rows (Game/ComponentTypeList.h) in the unit of that
// domain, the one unit that includes the domain's types:
//
//     RC_WORLD_COMPONENT_TYPES(RC_DEFINE_COMPONENT_TYPE)
//
// defines, per row, Engine::ComponentTypes::<Name>() and the object form's row
// Serialization::ComponentRows::<Name>().
#include "Engine/ComponentPool.h"
#include "Game/ComponentTypes.h"
#include "Game/Level/ComponentRows.h"
#include "Utility/ReflectBuilders.h"

#include <cstdint>

// The object form of a row, inside namespace Serialization::ComponentRows.
#define RC_COMPONENT_JSON_Hand(Type, key, name) RC_JSON_HAND(Type, key, Serialize##name, Deserialize##name)
// Generic and GenericQuiet differ only in the reader they hand over, ReadGeneric or
// ReadGenericQuiet. Neither uses the name argument.
#define RC_COMPONENT_JSON_Generic(Type, key, name) RC_JSON_GENERIC(Type, key, ReadGeneric)
#define RC_COMPONENT_JSON_GenericQuiet(Type, key, name) RC_JSON_GENERIC(Type, key, ReadGenericQuiet)
// ReflectedOut and ReflectedOutAnyValue pass the same Deserialize<name> function and differ only
// in the final flag, true here and false below.
#define RC_COMPONENT_JSON_ReflectedOut(Type, key, name) RC_JSON_REFLECTED_OUT(Type, key, Deserialize##name, true)
#define RC_COMPONENT_JSON_ReflectedOutAnyValue(Type, key, name)                                                        \
    RC_JSON_REFLECTED_OUT(Type, key, Deserialize##name, false)
// Empty still passes the key; None below drops the key and yields a value-initialised
// ComponentRow.
#define RC_COMPONENT_JSON_Empty(Type, key, name) RC_JSON_EMPTY(Type, key)
#define RC_COMPONENT_JSON_None(Type, key, name)                                                                        \
    ComponentRow {}

// What the Add Component menu adds.
#define RC_COMPONENT_NEW_Create(...) +[]() -> std::uint64_t { return Engine::ComponentPool<Type>::Create(__VA_ARGS__); }
// Create(args) above turns a captureless lambda into a plain function pointer with unary +,
// forwarding args to ComponentPool<Type>::Create. Call(f) takes the address of an existing
// function instead, which must fit ComponentType::New, std::uint64_t(*)().
#define RC_COMPONENT_NEW_Call(function) &function
#define RC_COMPONENT_NEW_None nullptr

// The reflected class a generic panel edits.
#define RC_COMPONENT_REFLECTION_Hand(function) nullptr
// Takes the address of the GetClassData instantiation for the row's type, through the Type alias.
#define RC_COMPONENT_REFLECTION_Generic &Utility::GetClassData<Type>
#define RC_COMPONENT_REFLECTION_None nullptr

// Example: a row (Foo, FooComponent, 3, 10, Hand, "foo", 2, Physics, "Foo", 1, Create(), Generic,
// 4) gives a JSON row RC_JSON_HAND(FooComponent, "foo", SerializeFoo, DeserializeFoo), Id 3, Menu
// "Physics", New calling ComponentPool<FooComponent>::Create() and Reflection
// &GetClassData<FooComponent>. menu is stringized, so it must be a bare token, while label is used
// as written and must already be a string expression. The Typed static_cast compiles only if the
// type derives from Component.
#define RC_DEFINE_COMPONENT_TYPE(name, type, id, updateOrder, json, key, writePosition, menu, label, menuPlace, make,  \
                                 panel, panelOrder)                                                                    \
    namespace Serialization::ComponentRows                                                                             \
    {                                                                                                                  \
        ComponentRow name() { return RC_COMPONENT_JSON_##json(type, key, name); }                                      \
    }                                                                                                                  \
    Engine::ComponentType Engine::ComponentTypes::name()                                                               \
    {                                                                                                                  \
        using Type = type;                                                                                             \
        ComponentType row;                                                                                             \
        row.Name = #name;                                                                                              \
        row.Id = id;                                                                                                   \
        row.UpdateOrder = updateOrder;                                                                                 \
        row.Register = &ComponentPool<Type>::Register;                                                                 \
        row.Typed = [](Component& component) -> void* { return static_cast<Type*>(&component); };                      \
        row.JsonRow = &Serialization::ComponentRows::name;                                                             \
        row.WritePosition = writePosition;                                                                             \
        row.Menu = #menu;                                                                                              \
        row.Label = label;                                                                                             \
        row.MenuPlace = menuPlace;                                                                                     \
        row.New = RC_COMPONENT_NEW_##make;                                                                             \
        row.PanelOrder = panelOrder;                                                                                   \
        row.Reflection = RC_COMPONENT_REFLECTION_##panel;                                                              \
        return row;                                                                                                    \
    }
