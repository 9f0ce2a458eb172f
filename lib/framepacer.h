// TFramePacer: paints of a fast series of changes, at most one per screen frame.
//
// A long handler that changes a line of text several times per item (the installation and
// removal runs) would spend most of its time painting states that the screen never shows: a
// screen shows about 60 pictures a second. The pacer keeps the latest paint of each control and
// runs the kept paints when a frame has passed since the last paint, or at once when the caller
// flushes: before the handler waits or shows a box, and when a step is done, so that the last
// state of every step is on the screen before the handler goes on.
//
// The changes themselves (a label's text, a bar's position) are made at once in the program;
// what goes to the window system waits for the frame: the paint, and with a paced label its
// window text (each text a window takes is a round trip to the window system).
#pragma once

#include <windows.h>

#include <functional>
#include <utility>
#include <vector>

class TFramePacer {
 public:
  // One frame of a 60 Hz screen, rounded down.
  static constexpr LONGLONG FrameMs = 16;

  TFramePacer();

  // Keeps paint as the next paint of key (replacing one kept before); runs every kept paint
  // when a frame has passed since the last paint.
  void Paint(const void* key, std::function<void()> paint);
  // Keeps paint as the next paint of key like Paint, but runs nothing now, even when a frame has
  // passed: for the first of two changes made one right after the other that belong together
  // (a step line and the item line that follows it), so that no frame shows it without the
  // second. It runs with the next paint (the second change's), or at the next flush.
  void Keep(const void* key, std::function<void()> paint);
  // Runs every kept paint now, in the order their keys were first kept, and has the system put
  // what the program painted on the screen: a program that is about to wait for something else
  // (a program it started) would otherwise leave it in the window system's buffer.
  void Flush();
  // Runs the kept paints when a frame has passed since the last paint.
  void Tick();
  // Called by a kept paint while it runs: f runs once every kept paint of this run has run.
  // Paints that give windows new texts leave their drawing to it, so that the windows take
  // their texts one right after the other: two lines that change together never hold an old
  // and a new text for the time one of them takes to draw.
  void AfterKeptPaints(std::function<void()> f);
  // Drops the kept paint of key (a control that goes away).
  void Forget(const void* key);
  bool Pending() const { return !pending_.empty(); }

  // True, and the mark moved to now, when a frame has passed since *mark (milliseconds of
  // NowMs); for callers that pace work of their own, such as looking for window messages.
  static bool FramePassed(LONGLONG& mark);
  static LONGLONG NowMs();

 private:
  void RunPending();

  std::vector<std::pair<const void*, std::function<void()>>> pending_;
  std::vector<std::function<void()>> afterKept_;
  LONGLONG lastPaint_;
};

// The program's pacer, shared by its windows, its message boxes and the ZIP component.
TFramePacer& FramePacer();
