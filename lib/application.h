// The application object: title, main window, message loop, terminate request, message boxes and
// the standard error box for an error that leaves an event handler.
#pragma once

#include <windows.h>
#include <exception>
#include <functional>
#include <string>
#include <vector>

class TForm;

class TApplication {
 public:
  TApplication();
  ~TApplication();

  // Initialises COM for this thread as a single-threaded apartment and the common controls.
  void Initialize();

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }

  HINSTANCE Instance() const { return instance_; }

  // Takes ownership of a window created by the program; the first one becomes the main window.
  template <class T>
  void CreateForm(T*& ref) {
    ref = new T();
    Adopt(ref);
  }
  void Adopt(TForm* form);
  TForm* MainForm() const { return main_; }
  const std::vector<TForm*>& Forms() const { return forms_; }

  // Shows the main window, then runs the message loop until the program is told to end.
  void Run();
  // Asks the message loop to end (posts the quit message).
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Handles every pending message and returns.
  void ProcessMessages();
  // Handles one message (waiting for it); false when the quit message arrived.
  bool HandleMessage();

  // A message box modal to the whole program: every window of the program is disabled while it
  // is shown, and the window that was active is active again afterwards.
  int MessageBox(const std::string& text, const std::string& caption, UINT flags);

  // The standard error box: the error's text with a full stop added unless its last character is
  // a full stop or sorts before one, the application title as caption, the error icon, OK.
  void ShowException(const std::string& message);
  void HandleException(const std::exception& e);

  // Calls an event handler; an error that leaves it shows the standard error box and the
  // program goes on with the next message.
  void Guard(const std::function<void()>& handler);

  // Test hook: called instead of showing a box; returns the button the box would return.
  std::function<int(const std::string& text, const std::string& caption, UINT flags)>
      OnMessageBox;

 private:
  bool PreTranslate(MSG& msg);

  std::string title_;
  HINSTANCE instance_;
  TForm* main_ = nullptr;
  std::vector<TForm*> forms_;
  bool terminated_ = false;
  bool comInitialised_ = false;
};

extern TApplication* Application;
