// ERRMSG: formatted message boxes, to standard error by default.
#include "errmsg.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace imagelib {
namespace {

// Function-local static that stays empty until SetMessageSink fills it, so by default Msg writes
// to standard error.
MessageSink& Sink() {
  static MessageSink sink;
  return sink;
}

}  // namespace

void SetMessageSink(MessageSink sink) { Sink() = std::move(sink); }

int Msg(const char* title, int mode, const char* format, ...) {
  char text[128];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // Modes outside 0..2 reach the sink as 0.
  if (mode < 0 || mode > 2) mode = 0;
  if (Sink()) return Sink()(title, text, mode);
  std::fprintf(stderr, "%s: %s\n", title, text);
  return kMsgOk;
}

}  // namespace imagelib
