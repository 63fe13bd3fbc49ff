#pragma once

namespace core::texts {

// How a call ended, told to the caller; a second call refused.
inline constexpr const char* kCallNoAnswer = "No answer";
inline constexpr const char* kCallDeclined = "Declined";
inline constexpr const char* kCallConnectionLost = "Connection lost";
inline constexpr const char* kCallInProgress = "A call is already in progress";
// The call screen's notices about the devices.
inline constexpr const char* kCallNoCamera = "No camera: the other side sees a black picture";
inline constexpr const char* kCallNoMicrophone = "No microphone: the other side hears silence";
inline constexpr const char* kCallCameraLost = "The camera stopped: the other side sees a black picture";
inline constexpr const char* kCallMicrophoneLost = "The microphone stopped: the other side hears silence";

}  // namespace core::texts
