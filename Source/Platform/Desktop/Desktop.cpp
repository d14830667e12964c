/*
 * Thin SDL wrappers: clipboard text is copied into std::string and SDL's buffer freed, the wait
 * cursor is set by the constructor and undone by the destructor, and key codes map to scan codes.
 */
#include "Platform/Desktop/Desktop.h"

#include <SDL2/SDL_clipboard.h>
#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_stdinc.h>

namespace Desktop
{
    // The std::string copy supplies the terminating '\0' SDL needs; SDL reports success as 0.
    bool SetClipboardText(std::string_view text) { return SDL_SetClipboardText(std::string(text).c_str()) == 0; }

    std::optional<std::string> GetClipboardText()
    {
        char* text = SDL_GetClipboardText();
        if (!text)
            return std::nullopt;
        std::optional<std::string> result;
        // An empty but allocated string reads as no text, and it is still freed below.
        if (*text)
            result = std::string(text);
        SDL_free(text);
        return result;
    }

    WaitCursor::WaitCursor() : m_Cursor(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT))
    {
        if (m_Cursor)
            SDL_SetCursor(static_cast<SDL_Cursor*>(m_Cursor));
    }

    WaitCursor::~WaitCursor()
    {
        if (!m_Cursor)
            return;
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(static_cast<SDL_Cursor*>(m_Cursor));
    }

    std::int32_t ScanCodeOfKey(std::int32_t keyCode)
    {
        return static_cast<std::int32_t>(SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(keyCode)));
    }
} // namespace Desktop
