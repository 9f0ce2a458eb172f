#include "framepacer.h"

TFramePacer::TFramePacer() : lastPaint_(NowMs() - FrameMs) {}

LONGLONG TFramePacer::NowMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart * 1000 / frequency.QuadPart;
}

bool TFramePacer::FramePassed(LONGLONG& mark) {
  const LONGLONG now = NowMs();
  if (now - mark < FrameMs) return false;
  mark = now;
  return true;
}

void TFramePacer::Paint(const void* key, std::function<void()> paint) {
  Keep(key, std::move(paint));
  Tick();
}

void TFramePacer::Keep(const void* key, std::function<void()> paint) {
  for (auto& p : pending_) {
    if (p.first == key) {
      p.second = std::move(paint);
      return;
    }
  }
  pending_.emplace_back(key, std::move(paint));
}

void TFramePacer::Tick() {
  if (pending_.empty()) return;
  if (NowMs() - lastPaint_ >= FrameMs) RunPending();
}

void TFramePacer::AfterKeptPaints(std::function<void()> f) { afterKept_.push_back(std::move(f)); }

void TFramePacer::Forget(const void* key) {
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    if (it->first == key) {
      pending_.erase(it);
      return;
    }
  }
}

void TFramePacer::Flush() {
  RunPending();
  // A wait that returns at once: it takes no message, but lets the window system show what was
  // painted (a long handler that never waits may otherwise keep it in a buffer).
  MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
}

void TFramePacer::RunPending() {
  // A paint may keep another one (it runs code of the control); take the list first.
  std::vector<std::pair<const void*, std::function<void()>>> run;
  run.swap(pending_);
  for (auto& p : run) p.second();
  std::vector<std::function<void()>> after;
  after.swap(afterKept_);
  for (auto& f : after) f();
  lastPaint_ = NowMs();
}

TFramePacer& FramePacer() {
  static TFramePacer pacer;
  return pacer;
}
