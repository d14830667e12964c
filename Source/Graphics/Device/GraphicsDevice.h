#pragma once
// The process-wide graphics device: the main window, the Direct3D 11 device, its immediate
// context, the swap chain, the debug layer's info queue and the DXGI device and adapter.
//
// Graphics::Initialize makes them on the main thread (SDL, the hidden window, the device ladder
// over creation flags, the info queue) and then the graphics objects built on them;
// ReleaseDevice lets them go last at shut-down. The holders are empty before and after. Only the
// main thread uses the context and the swap chain; the device's Create* calls (CreateBuffer
// below among them) may run on loader threads.
#include "Graphics/Device/UnknownPtr.h"

#include <cstdint>
#include <string>

namespace Graphics
{
    class Window;

    // The single instances. The references stay valid for the whole run; what they hold changes
    // only in CreateDevice and ReleaseDevice.
    UnknownPtr<ID3D11Device>& GetDevice();
    UnknownPtr<ID3D11DeviceContext>& GetImmediateContext();
    UnknownPtr<IDXGISwapChain>& GetSwapChain();
    // Empty when the device has no debug layer.
    UnknownPtr<ID3D11InfoQueue>& GetInfoQueue();
    UnknownPtr<IDXGIDevice>& GetDXGIDevice();
    UnknownPtr<IDXGIAdapter>& GetAdapter();

    // The main window; std::bad_optional_access while there is none.
    Window& GetMainWindow();
    bool HasMainWindow();

    // Makes the hidden main window "Rattle Cage" of 1600x900 (windowed or desktop full screen as
    // the command line says), destroying an earlier one first; DestroyMainWindow drops it.
    void CreateMainWindow();
    void DestroyMainWindow();

    // Start-up, once per process: SDL, the hidden main window (windowed with "-window",
    // "-startwindowed", "-sw" or "-windowed", else desktop full screen), the device, then every
    // graphics object in creation order. When the graphics objects cannot be made (a shader stage
    // the device refuses): an error line, the "Shader Error" message box (when a display exists)
    // and exit code 1.
    void Initialize();

    // Device, immediate context and swap chain for the window, with the fallback over the flag
    // sets 0x42, 0x2 and 0. Names them, turns DXGI's Alt+Enter off and sets up the info queue.
    // When every attempt fails: an error line, the "Incompatible Hardware" message box (when a
    // display exists) and exit code 1.
    void CreateDevice(Window& window);
    void InitInfoQueue();
    // Prints the messages the debug layer stored since the last call and clears them; once per
    // frame on the main thread. Nothing without an info queue.
    void ProcessD3D11InfoQueue();
    // Lists the Direct3D objects still alive.
    void ReportLiveObjects();
    // The last steps of shut-down: releases swap chain, context, info queue, device, DXGI device
    // and adapter in that order, quits SDL and reports the objects still alive.
    void ReleaseDevice();
    // The first step of ReleaseDevice alone: empties the six holders in that order.
    void ReleaseDeviceObjects();

    // The names of the set creation flags joined by " | ", "[None]" when none of them is set.
    std::string PrintCreateDeviceFlags(std::uint32_t flags);

    namespace detail
    {
        // An immutable buffer initialised from `data`, or a dynamic CPU-writable one without data.
        // Empty, with an error line, when the device refuses it or the size does not fit 32 bits.
        UnknownPtr<ID3D11Buffer> CreateBuffer(const void* data, std::uint64_t size, D3D11_BIND_FLAG bindFlag);
        UnknownPtr<ID3D11Buffer> CreateBuffer(std::uint64_t size, D3D11_BIND_FLAG bindFlag);

        // Test seams: the device-creation call CreateDevice makes (null restores the real one),
        // and what ends the process when no device can be made. Each returns the previous one.
        using CreateDeviceFunction = decltype(&D3D11CreateDeviceAndSwapChain);
        using FatalExitFunction = void (*)(int exitCode);
        CreateDeviceFunction SetCreateDeviceFunction(CreateDeviceFunction function);
        FatalExitFunction SetFatalExitFunction(FatalExitFunction function);
    } // namespace detail
} // namespace Graphics
