#pragma once
// Input::ITelemetryRecorder: where Input::RecordTelemetry writes the frame's input while the
// telemetry system records. The telemetry system (above input) installs itself with
// SetTelemetryRecorder; with none installed, or while it does not record, nothing is recorded.
#include "Input/Controllers.h"
#include "Input/Input.h"

#include <glm/vec2.hpp>

namespace Input
{
    class ITelemetryRecorder
    {
    public:
        virtual ~ITelemetryRecorder() = default;
        virtual bool IsRecording() const = 0;
        virtual void RecordKey(ComputerKey key, Status state) = 0;
        // `world` is the pointer position through Input::ScreenToWorld.
        virtual void RecordMouseButton(MouseButton button, Status state, glm::vec2 world) = 0;
        virtual void RecordJoystickAxis(std::int32_t controller, JoystickAxis axis, float value) = 0;
        virtual void RecordJoystickButton(std::int32_t controller, JoystickButton button, Status state) = 0;
    };

    // Null removes the recorder. It must outlive its installation.
    void SetTelemetryRecorder(ITelemetryRecorder* recorder);

    // The last step of Input::Update: keys and mouse buttons in Release or Press, then for
    // controller 0 and 1 every axis value and every button in Release or Press.
    void RecordTelemetry();
} // namespace Input
