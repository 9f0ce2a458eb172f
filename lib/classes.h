// TStringList: an ordered list of text lines with loading and saving as a text file.
#pragma once

#include <string>
#include <vector>

class TStringList {
public:
  TStringList() = default;

  int Add(const std::string& s);                // appends; returns the new line's index
  int Add(std::string&& s);
  void Insert(int index, const std::string& s);  // 0 <= index <= Count()
  void Delete(int index);
  void Clear();
  // Room for this many lines, taken at once: lines added up to it move no line. Less than
  // Count() changes nothing.
  void SetCapacity(int capacity);
  void AddStrings(const TStringList& other);
  void Exchange(int a, int b);
  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& operator[](int index) const;  // throws ERangeError outside 0..Count()-1
  std::string& operator[](int index);
  const std::vector<std::string>& Lines() const { return lines_; }

  // All lines, each followed by CR LF.
  std::string Text() const;
  // Replaces the lines: a line ends at CR LF, at a lone CR or at a lone LF; text after the last
  // line end is one more line.
  void SetText(const std::string& text);

  // Reads the file's bytes as they are (no code-page conversion) and splits them as SetText.
  // Throws EFOpenError "Datei <name> kann nicht geöffnet werden".
  void LoadFromFile(const std::string& fileName);
  // Writes Text() to the file, replacing it; no byte-order mark.
  // Throws EFCreateError "Datei <name> kann nicht erstellt werden".
  void SaveToFile(const std::string& fileName) const;

  // First line equal to s, ignoring case by the user's locale; -1 when there is none.
  int IndexOf(const std::string& s) const;
  // Ascending, ignoring case by the user's locale; equal lines keep their order.
  void Sort();

private:
  void CheckIndex(int index) const;
  std::vector<std::string> lines_;
};
