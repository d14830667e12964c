#pragma once
// A slash-separated path of UI element names ("Menu/Start"), resolved against the children of
// a UI component's root element. Nothing is reported for names that are not found.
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
        // (the first child of exactly that name). The overload taking a UI component arrives with
        // the UI elements and resolves from the component's root.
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
    };
} // namespace Utility
