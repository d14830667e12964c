#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/DataPath.h"

#include <cctype>
#include <system_error>

namespace fs = std::filesystem;

namespace Utility
{
    namespace
    {
        bool EqualsNoCase(const std::string& a, const std::string& b)
        {
            if (a.size() != b.size())
                return false;
            for (std::size_t i = 0; i < a.size(); ++i)
                if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                    return false;
            return true;
        }

        bool IsAbsoluteText(std::string_view text)
        {
            if (!text.empty() && text[0] == '/')
                return true;
            // A drive letter: "C:" with or without a separator after it.
            return text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':';
        }

        DataPath Refuse(std::string_view relative, const std::string& why)
        {
            DataPath result;
            result.status = DataPath::Status::Refused;
            result.error = "Path '" + std::string(relative) + "' refused: " + why;
            return result;
        }

        bool IsWithin(const fs::path& real, const fs::path& folder)
        {
            const fs::path inside = real.lexically_relative(folder);
            return !inside.empty() && *inside.begin() != "..";
        }

        // Empty when root / relative (relative normalised, not climbing) really leads inside the
        // root, else why not. The deepest part of it that exists (a link counts, also a broken
        // one) is resolved through every link; what follows does not exist yet and cannot climb
        // out. A broken link is refused: a file created through it would land where it points.
        // A root inside the data root stays inside the data root too, so a linked "levels" does
        // not lead out of it. A root that does not exist yet holds no link.
        std::string LeadsOutside(const fs::path& root, fs::path relative)
        {
            std::error_code ec;
            fs::path existing = root / relative;
            while (!relative.empty() && !fs::exists(fs::symlink_status(existing, ec)))
            {
                existing = existing.parent_path();
                relative = relative.parent_path();
            }
            const bool rootExists = fs::exists(fs::symlink_status(existing, ec));
            while (!fs::exists(fs::symlink_status(existing, ec)) && existing.has_relative_path())
                existing = existing.parent_path();
            if (existing.empty())
                existing = ".";
            if (!fs::exists(fs::status(existing, ec)))
                return "it goes through a link that leads nowhere";
            const fs::path real = fs::canonical(existing, ec);
            if (ec)
                return "where it leads cannot be read (" + ec.message() + ")";
            if (rootExists && !IsWithin(real, fs::canonical(root.empty() ? fs::path(".") : root, ec)))
                return "it leads out of " + root.string() + " through a link";
            const fs::path dataRoot = DataRootFolder();
            if (IsWithin(root.lexically_normal(), dataRoot) && !IsWithin(real, fs::weakly_canonical(dataRoot, ec)))
                return "it leads out of " + dataRoot.string() + " through a link";
            return {};
        }
    } // namespace

    fs::path DataRootFolder()
    {
        std::error_code ec;
        fs::path root = fs::current_path(ec);
        return ec ? fs::path(".") : root;
    }

    DataPath ResolveDataPath(std::string_view relative, const fs::path& root)
    {
        std::string text(relative);
        for (char& c : text)
            if (c == '\\')
                c = '/';
        if (text.empty())
            return Refuse(relative, "the path is empty");
        if (IsAbsoluteText(text))
            return Refuse(relative, "absolute paths are not allowed, give a path inside " + root.string());

        const fs::path normal = fs::path(text).lexically_normal();
        if (!normal.empty() && *normal.begin() == "..")
            return Refuse(relative, "it leaves " + root.string());

        DataPath result;
        std::error_code ec;
        const fs::path exact = root / normal;
        if (fs::exists(fs::symlink_status(exact, ec)))
        {
            if (const std::string why = LeadsOutside(root, normal); !why.empty())
                return Refuse(relative, why);
            result.status = DataPath::Status::Found;
            result.path = exact;
            return result;
        }

        // Component by component: keep exact matches, else look for one that differs in case.
        fs::path current = root;
        bool matching = true;
        for (const fs::path& part : normal)
        {
            if (part.empty() || part == ".")
                continue;
            fs::path next = current / part;
            if (matching && !fs::exists(fs::symlink_status(next, ec)))
            {
                matching = false;
                if (fs::is_directory(current, ec))
                {
                    const std::string wanted = part.string();
                    for (fs::directory_iterator it(current, ec), end; !ec && it != end; it.increment(ec))
                    {
                        const fs::path name = it->path().filename();
                        if (EqualsNoCase(name.string(), wanted))
                        {
                            next = current / name;
                            matching = true;
                            break;
                        }
                    }
                }
            }
            current = std::move(next);
        }
        if (const std::string why = LeadsOutside(root, current.lexically_relative(root)); !why.empty())
            return Refuse(relative, why);
        // Folders that were found keep their real case, so a new file lands in them.
        result.status = matching ? DataPath::Status::Found : DataPath::Status::Missing;
        result.path = std::move(current);
        return result;
    }

    DataPath ResolveDataPath(std::string_view relative) { return ResolveDataPath(relative, DataRootFolder()); }

    DataPath ResolveDataPath(std::string_view relative, const std::vector<fs::path>& roots)
    {
        DataPath first;
        for (std::size_t i = 0; i < roots.size(); ++i)
        {
            DataPath result = ResolveDataPath(relative, roots[i]);
            if (result.Found() || result.Refused())
                return result;
            if (i == 0)
                first = std::move(result);
        }
        if (roots.empty())
            return Refuse(relative, "there is no folder to look in");
        return first;
    }
} // namespace Utility
