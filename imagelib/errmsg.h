// ERRMSG: the image library's message boxes. They go to standard error unless
// the program that uses the library installs a sink of its own (a Tk message
// box, for example).
#pragma once

#include <functional>
#include <string>

namespace imagelib {

// The buttons a message box offers: 0 OK (exclamation icon), 1 OK/Cancel,
// 2 Yes/No/Cancel; any other mode is shown as 0.
enum MsgButton { kMsgOk = 1, kMsgCancel = 2, kMsgYes = 6, kMsgNo = 7 };

// Shows (title, text) with the buttons of `mode`; returns the button chosen.
using MessageSink = std::function<int(const std::string& title, const std::string& text, int mode)>;

// Replaces the sink; an empty function restores the standard-error one.
void SetMessageSink(MessageSink sink);

// Formats the text printf-style (at most 127 characters are kept) and shows it.
// Results: the button chosen; the standard-error sink answers OK.
int Msg(const char* title, int mode, const char* format, ...) __attribute__((format(printf, 3, 4)));

}  // namespace imagelib
