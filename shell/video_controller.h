#pragma once
// The modeless Video Controller of the movie session (window thread).
#include <cstdint>

// Opens it when it is not open.
void OpenVideoController();
// 1 while it is open.
int VideoControllerOpen();
// The movie player's window messages for it: WM_USER_ENABLE_TRY_SHOT (wParam: enable),
// WM_USER_CLOSE_VIDEO_CONTROLLER, and WM_USER_VIDEO_PLAY, _PAUSE and _STOP, which press those
// buttons. Nothing happens while it is closed.
void VideoControllerMessage(unsigned message, uintptr_t wParam);
