#pragma once
// The one resolver for paths that come from data (levels, prefabs, materials, textures,
// atlases, console arguments, dialogs). A path is always relative to a root folder:
//   - the data root: the working folder (levels/, Prefab/, Assets/, AudioAssets/);
//   - for per-user files: UserDataFolder() or UserTempFolder() (Utility/UserFolders.h).
//
// Rules, in order:
//   1. Backslashes count as separators (data written on Windows uses them).
//   2. Absolute paths ("/x", "\x", "C:x", "//server") are refused.
//   3. The path is normalised lexically ("a/./b/../c" -> "a/c"); a path that then still
//      climbs above the root ("../x", "a/../../x") is refused. "../" that stays inside is fine.
//   4. The exact path is used when it exists; otherwise each component is matched
//      case-insensitively (ASCII) against the entries of its folder, so "prefab/x.json" finds
//      "Prefab/x.json". A component with no match keeps its spelling from there on.
//   5. Confinement is also by where the path really leads: its existing part is resolved through
//      every symbolic link and must stay inside the root's real folder (and inside the data
//      root's, for a root inside the data root); a link leading out, or a broken link (a file
//      made through it would land where it points), is refused. Writers replace a file by
//      renaming a new one over it, which never follows a link at the final name.
// Refusals carry a one-line reason for the caller to report; nothing is logged here.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Utility
{
    struct DataPath
    {
        enum class Status
        {
            Found,   // path names an existing entry
            Missing, // nothing exists there yet; path is where it would be (for writing)
            Refused, // absolute, empty or escaping path; error says why, path is empty
        };

        Status status = Status::Refused;
        std::filesystem::path path;
        std::string error;

        bool Found() const { return status == Status::Found; }
        bool Refused() const { return status == Status::Refused; }
    };

    // The data root: the absolute working folder at the time of the call.
    std::filesystem::path DataRootFolder();

    // Resolves relative against root (see the rules above).
    DataPath ResolveDataPath(std::string_view relative, const std::filesystem::path& root);
    // Against the data root.
    DataPath ResolveDataPath(std::string_view relative);
    // Tries each root in order and returns the first Found result; when none has the file,
    // the result for the first root (Missing), or the refusal.
    DataPath ResolveDataPath(std::string_view relative, const std::vector<std::filesystem::path>& roots);
} // namespace Utility
