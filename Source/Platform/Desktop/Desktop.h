#pragma once
// Desktop services the editor uses, over SDL: the clipboard (SDL_SetClipboardText,
// SDL_GetClipboardText, SDL_free), the system wait cursor (SDL_CreateSystemCursor, SDL_SetCursor,
// SDL_GetDefaultCursor, SDL_FreeCursor) and the scan code of a key code (the key index ImGui's SDL
// back end files key states under). Without a video subsystem the clipboard holds nothing and
// the cursor calls do nothing. Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Desktop
{
    bool SetClipboardText(std::string_view text);
    // Nothing when the clipboard holds no text.
    std::optional<std::string> GetClipboardText();

    // The wait cursor while it lives; the default cursor comes back afterwards.
    class WaitCursor
    {
    public:
        WaitCursor();
        ~WaitCursor();
        WaitCursor(const WaitCursor&) = delete;
        WaitCursor& operator=(const WaitCursor&) = delete;

    private:
        void* m_Cursor = nullptr;
    };

    std::int32_t ScanCodeOfKey(std::int32_t keyCode);
} // namespace Desktop
