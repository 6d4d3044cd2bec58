// The program's own result codes that the resource records and collections
// give back. The numbers are shown to the user through the code-to-message
// table and must not change.
#pragma once

#include "platform/ResultCodes.h"

// A page or resource name starts with a blank.
constexpr HRESULT RC_NameStartsWithBlank = MakeHResult(0xF0000815u);
// A sound file that is neither ".wav" nor ".mp3".
constexpr HRESULT RC_NotASoundFile = MakeHResult(0xF0000820u);
// An image file could not be copied into the image folder, or its converted
// name collides with a file that is not in the project.
constexpr HRESULT RC_ImageCopyFailed = MakeHResult(0xF0000821u);
// A sound file could not be copied into the sound folder (no user message).
constexpr HRESULT RC_SoundCopyFailed = MakeHResult(0xF0000822u);
// A name starts with two underscores.
constexpr HRESULT RC_NameStartsWithUnderscores = MakeHResult(0xF0000823u);
// A name the file system reserves for a device.
constexpr HRESULT RC_ReservedDeviceName = MakeHResult(0xF0000831u);
// An image file that cannot be loaded.
constexpr HRESULT RC_ImageUnreadable = MakeHResult(0xF0000838u);
// "The name is already being used, please choose another."
constexpr HRESULT RC_NameInUse = MakeHResult(0xF0000845u);

// Result codes of the font reading.
constexpr HRESULT RC_FontInstalled = 256;
constexpr HRESULT RC_FontRetired = 259;
