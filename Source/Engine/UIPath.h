#pragma once
// A slash-separated path of UI element names ("Menu/Start"), resolved against the children of
// a UI component's root element. Nothing is reported for names that are not found.
#include "Utility/ReflectTypeInfo.h"

#include <string>
#include <string_view>

namespace Utility
{
    struct UIPath
    {
        std::string Path;

        // Walks from root through the first direct child of each name; null when a name is not
        // found. A trailing "/" is ignored; an empty name between two slashes matches only a
        // child with an empty name. Element provides Element* FindChild(std::string_view)
        // (the first child of exactly that name).
        template <class Element> static Element* ResolveFrom(Element& root, std::string_view path)
        {
            const std::size_t slash = path.find('/');
            Element* current = root.FindChild(path.substr(0, slash));
            if (slash == std::string_view::npos)
                return current;
            std::string_view rest = path.substr(slash + 1);
            while (current && !rest.empty())
            {
                const std::size_t next = rest.find('/');
                current = current->FindChild(rest.substr(0, next));
                rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
            }
            return current;
        }

        // The element the path names inside a UI component's tree, resolved from its root (the
        // component provides GetRoot()); null when a name is not found.
        template <class Component> static auto* Resolve(std::string_view path, const Component& component)
        {
            return ResolveFrom(component.GetRoot(), path);
        }
    };
} // namespace Utility

// Reflected as "UIPath": one member "Path", committed on Enter in the inspector.
UTILITY_REFLECT_DECLARE(Utility::UIPath)
