#pragma once
// The developer console's command execution and output (the console window that shows them
// is the editor's). Free functions over state of this unit.
//
// Threads: Execute/ExecuteCommand, the history and the command list are main-thread only.
// AddLine, Print and AddLogLine may run on any thread; the line buffer is guarded by one spin
// flag, held only while appending, dropping, clearing or while a reader walks the lines.
//
// The log streams of every thread reach the line buffer through Utility::SetLogLineSink,
// installed when this unit starts.
//
// Hooks the engine installs (the console does not own these subsystems):
//   - QuitRequested(): set by "exit", "quit" and "stop"; the engine's frame reads it.
//   - SetObjectLister(): "listobjects" prints what it returns.
#include "Utility/CmdString.h"

#include <glm/vec4.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Console
{
    struct Line
    {
        glm::vec4 colour;
        // May hold line breaks; the window draws it as one wrapped entry.
        std::string text;
    };

    // Colours of the output (RGBA in 0..1).
    extern const glm::vec4 InfoColour;    // information log lines, built-in command output
    extern const glm::vec4 WarningColour; // warning log lines, "Command Not Found! - "
    extern const glm::vec4 ErrorColour;   // error log lines, lines added without a colour
    extern const glm::vec4 EchoColour;    // "] " and the executed line

    constexpr std::size_t MaxLines = 512;
    constexpr std::size_t MaxHistory = 64;
    // exec runs files inside files at most this deep.
    constexpr int MaxExecDepth = 16;
    // exec reads regular files of at most this many bytes.
    constexpr std::uint64_t MaxExecFileSize = std::uint64_t(1) << 20;

    // Splits the text into words and runs it.
    void Execute(std::string_view text);
    // The exec command's work: runs every line of the file named relative to the first of the
    // roots that has it (Utility::ResolveDataPath), or prints "Bad Filename!" (also for what is
    // not a regular file, or is larger than MaxExecFileSize).
    void ExecFile(const std::string& relative, const std::vector<std::filesystem::path>& roots);
    // Records the line in the history, echoes it, then shows or sets a variable or runs the
    // first command (newest registration first) whose name equals the first word ignoring case.
    void ExecuteCommand(const Utility::CmdString& line);

    // Appends a line (error colour when none is given), dropping the oldest beyond MaxLines.
    void AddLine(std::string text);
    void AddLine(std::string text, const glm::vec4& colour);
    // Built-in command output in the information colour; console only, never logged.
    void Print(std::string text);
    // The log streams' sink: text up to and including its last line break, with its level
    // (0 information, 1 warning, anything else error).
    void AddLogLine(std::string_view text, int level);

    // Calls visit for every line, oldest first, holding the line buffer's flag: visit must not
    // add lines or log.
    void ForEachLine(const std::function<void(const Line&)>& visit);
    std::size_t LineCount();
    void ClearLines();
    // Oldest first. Main thread only.
    const std::deque<std::string>& History();

    // 0 nothing, 1 a line was added, 2 a command was executed. Reading resets it to 0.
    int TakeScrollRequest();
    // Puts back a request the window could not honour yet, unless a newer one came meanwhile.
    void KeepScrollRequest(int request);

    // Set by "exit", "quit" and "stop"; the engine reports quitting at the end of its frame.
    bool QuitRequested();
    void ClearQuitRequest();

    // The performance overlay's scale, set by "perfsize" (default 1).
    float PerfScale();

    // Returns the listing of every live game object in increasing id order, or an empty text
    // when no object was ever created. Installed by the engine; empty function to remove.
    using ObjectLister = std::function<std::string()>;
    void SetObjectLister(ObjectLister lister);
} // namespace Console
