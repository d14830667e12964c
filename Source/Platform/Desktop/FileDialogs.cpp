/*
 * Picks one way of answering open and save requests at the first Show or CurrentKind call and
 * keeps it in s_Kind until ResetChoice, UseScripted or UseFallback changes it. Choose looks for
 * zenity, then kdialog, on PATH while a display variable is set. Those programs get argument
 * vectors built here and run through RunDialog, whose exit status and first output line make the
 * answer. RunDesktopDialog adds the default extension and asks about overwriting; the scripted
 * queue and the fallback get the extension in Show instead. All state lives in file-scope
 * variables, with no locking.
 */
#include "Platform/Desktop/FileDialogs.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace FileDialogs
{
    namespace
    {
        // Empty until the first Show or CurrentKind; ResetChoice empties it again.
        std::optional<Kind> s_Kind;
        std::deque<std::string> s_Answers;
        std::vector<Request> s_Requests;
        // ResetChoice leaves this alone, so an installed fallback survives test resets.
        std::function<std::string(const Request&)> s_Fallback;

        // Splits PATH at ':' and tests each folder for an executable file of that name:
        // "/usr/bin:/bin" checks /usr/bin/zenity, then /bin/zenity. Empty entries are skipped, and
        // the <= bound lets the entry after the last ':' be read.
        bool OnPath(const char* program)
        {
            const char* path = std::getenv("PATH");
            if (!path)
                return false;
            std::string folders(path);
            std::size_t start = 0;
            while (start <= folders.size())
            {
                const std::size_t end = std::min(folders.find(':', start), folders.size());
                const std::string folder = folders.substr(start, end - start);
                if (!folder.empty() && ::access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0)
                    return true;
                start = end + 1;
            }
            return false;
        }

        Kind Choose()
        {
            // Either an X11 or a Wayland display counts; zenity is preferred when both programs
            // exist.
            const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
            if (display && OnPath("zenity"))
                return Kind::Zenity;
            if (display && OnPath("kdialog"))
                return Kind::KDialog;
            return Kind::Fallback;
        }

        // "*.json;*.jsonc" -> "*.json *.jsonc"; "*.*" means every file.
        std::string SpacedPatterns(const std::string& patterns)
        {
            std::string spaced;
            std::size_t start = 0;
            while (start <= patterns.size())
            {
                // find returns npos past the last ';', which min turns into the end; empty pieces
                // from ";;" are dropped.
                const std::size_t end = std::min(patterns.find(';', start), patterns.size());
                std::string pattern = patterns.substr(start, end - start);
                if (pattern == "*.*")
                    pattern = "*";
                if (!pattern.empty())
                    spaced += (spaced.empty() ? "" : " ") + pattern;
                start = end + 1;
            }
            return spaced;
        }

        std::string FolderWithSlash(const std::string& folder)
        {
            // Empty stays empty; "/home/a" becomes "/home/a/".
            return folder.empty() || folder.back() == '/' ? folder : folder + "/";
        }

        // Runs the program with the arguments; its standard output's first line when it exits with
        // 0, nothing otherwise (cancelled, answered "No", or it could not start).
        std::optional<std::string> RunDialog(const std::vector<std::string>& arguments)
        {
            int pipeEnds[2];
            if (::pipe(pipeEnds) != 0)
                return std::nullopt;
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            // The child's standard output becomes the write end, and the child closes both
            // original ends after the dup2.
            posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
            posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
            posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
            std::vector<char*> argv;
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            pid_t child = 0;
            // posix_spawnp searches PATH for argv[0]; the c_str pointers stay valid because
            // arguments outlives the call.
            const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
            posix_spawn_file_actions_destroy(&actions);
            ::close(pipeEnds[1]);
            // The parent's write end is closed just above, so read returns 0 once the child exits
            // and closes its copy; otherwise the loop would block.
            std::string output;
            if (spawned == 0)
            {
                char buffer[4096];
                ssize_t count = 0;
                // Interrupted reads are retried; any other error stops reading and keeps what was
                // gathered.
                while ((count = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0)
                {
                    if (count < 0 && errno == EINTR)
                        continue;
                    if (count < 0)
                        break;
                    output.append(buffer, static_cast<std::size_t>(count));
                }
            }
            ::close(pipeEnds[0]);
            // A failed spawn is reported only after both pipe ends are closed.
            if (spawned != 0)
                return std::nullopt;
            int status = 0;
            // Reaps the child, retrying when a signal interrupts the wait.
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
            {
            }
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                return std::nullopt;
            // Only the first line: "/home/a/x.json\n" gives "/home/a/x.json", and output without a
            // line break is kept whole.
            output = output.substr(0, output.find('\n'));
            return output;
        }

        // Whether anything (a file, a folder, a link, even a broken one) has that name.
        bool NameTaken(const std::string& path)
        {
            // symlink_status does not follow links, so a broken link still counts; an error leaves
            // a status that exists reports as absent.
            std::error_code ec;
            return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
        }

        // The desktop program's answer; a save answer with the default extension added. The
        // program asks before it overwrites the name the user typed, but the extension can make
        // it another file: that one is asked about here ("No" shows the dialog again). kdialog
        // has no overwrite question of its own, so every existing name is asked about.
        std::string RunDesktopDialog(Kind kind, const Request& request)
        {
            for (;;)
            {
                // A cancelled or failed dialog becomes empty text, which returns at once below.
                const std::string answer =
                    RunDialog(kind == Kind::Zenity ? ZenityArguments(request) : KDialogArguments(request))
                        .value_or(std::string());
                if (!request.Save || answer.empty())
                    return answer;
                const std::string path = WithDefaultExtension(answer, request.DefaultExtension);
                // zenity's --confirm-overwrite has already asked about the answer itself, so only
                // a name the extension changed needs a second question.
                const bool askedByTheDialog = kind == Kind::Zenity && path == answer;
                if (askedByTheDialog || !NameTaken(path))
                    return path;
                const std::vector<std::string> question = kind == Kind::Zenity
                                                              ? ZenityOverwriteArguments(request, path)
                                                              : KDialogOverwriteArguments(request, path);
                // Exit status 0 ("Yes") returns the path; anything else, including a failed start,
                // loops back to the file dialog.
                if (RunDialog(question))
                    return path;
            }
        }
    } // namespace

    // Example: a save request with folder "/p" and a filter "JSON" with patterns "*.json;*.*"
    // gives --filename=/p/, --save, --confirm-overwrite and --file-filter=JSON | *.json *.
    std::vector<std::string> ZenityArguments(const Request& request)
    {
        std::vector<std::string> arguments{"zenity", "--file-selection", "--title=" + request.Title,
                                           "--filename=" + FolderWithSlash(request.Folder)};
        if (request.Save)
        {
            arguments.push_back("--save");
            arguments.push_back("--confirm-overwrite");
        }
        for (const Filter& filter : request.Filters)
            arguments.push_back("--file-filter=" + filter.Description + " | " + SpacedPatterns(filter.Patterns));
        return arguments;
    }

    // kdialog takes every filter in one argument, one "patterns|description" line each; with no
    // filters that argument is empty text.
    std::vector<std::string> KDialogArguments(const Request& request)
    {
        std::string filters;
        for (const Filter& filter : request.Filters)
            filters += (filters.empty() ? "" : "\n") + SpacedPatterns(filter.Patterns) + "|" + filter.Description;
        return {"kdialog",
                "--title",
                request.Title,
                request.Save ? "--getsavefilename" : "--getopenfilename",
                FolderWithSlash(request.Folder),
                filters};
    }

    std::string OverwriteQuestion(const std::string& path)
    {
        return "\"" + path + "\" already exists.\nDo you want to replace it?";
    }

    std::vector<std::string> ZenityOverwriteArguments(const Request& request, const std::string& path)
    {
        return {"zenity", "--question", "--title=" + request.Title, "--no-markup", "--text=" + OverwriteQuestion(path)};
    }

    std::vector<std::string> KDialogOverwriteArguments(const Request& request, const std::string& path)
    {
        return {"kdialog", "--title", request.Title, "--warningyesno", OverwriteQuestion(path)};
    }

    // has_extension looks only at the file name: "a.d/b" gets the extension and "a/b.json" does
    // not. Empty text stays empty, so a cancel never becomes a file name.
    std::string WithDefaultExtension(std::string path, const std::string& extension)
    {
        if (!path.empty() && !std::filesystem::path(path).has_extension())
            path += extension;
        return path;
    }

    std::string Show(const Request& request)
    {
        if (!s_Kind)
            s_Kind = Choose();
        std::string answer;
        switch (*s_Kind)
        {
        // Every scripted request is recorded, including those made after the queue has run out,
        // which answer empty text.
        case Kind::Scripted:
            s_Requests.push_back(request);
            if (!s_Answers.empty())
            {
                answer = std::move(s_Answers.front());
                s_Answers.pop_front();
            }
            break;
        case Kind::Zenity:
        case Kind::KDialog:
            // Returned directly, because RunDesktopDialog has already added the extension.
            return RunDesktopDialog(*s_Kind, request);
        case Kind::Fallback:
            // With no fallback installed the answer stays empty.
            if (s_Fallback)
                answer = s_Fallback(request);
            break;
        case Kind::None:
            break;
        }
        return request.Save ? WithDefaultExtension(std::move(answer), request.DefaultExtension) : answer;
    }

    Kind CurrentKind()
    {
        if (!s_Kind)
            s_Kind = Choose();
        return *s_Kind;
    }

    // Replaces any earlier queue and forgets the requests recorded so far.
    void UseScripted(std::vector<std::string> answers)
    {
        s_Kind = Kind::Scripted;
        s_Answers.assign(answers.begin(), answers.end());
        s_Requests.clear();
    }

    void UseFallback()
    {
        // Clears the scripted queue and the recorded requests before forcing the fallback;
        // whatever SetFallback installed is kept.
        ResetChoice();
        s_Kind = Kind::Fallback;
    }

    const std::vector<Request>& ScriptedRequests() { return s_Requests; }

    void ResetChoice()
    {
        s_Kind.reset();
        s_Answers.clear();
        s_Requests.clear();
    }

    void SetFallback(std::function<std::string(const Request&)> fallback) { s_Fallback = std::move(fallback); }
} // namespace FileDialogs
