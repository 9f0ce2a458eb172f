// TStringList: editing, text splitting, and files read and written byte for byte.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "classes.h"
#include "sysutils.h"
#include "unit_support.h"

using unit::ReadBytes;
using unit::WriteBytes;

namespace {

// Every case builds its file paths below this folder, joining them with a backslash.
std::string TempDir() { return unit::TempRoot("velkin_classes_"); }

// Gives the list as a std::vector<std::string>, so that EXPECT_EQ compares whole contents and
// prints both sides when they differ.
std::vector<std::string> Lines(const TStringList& l) { return l.Lines(); }

}  // namespace

// Add returns the index of the new line (0, then 1). Insert accepts an index equal to Count, which
// appends ("d" at 3), but rejects 5 when Count is 3.
TEST(StringList, Editing) {
  TStringList l;
  EXPECT_EQ(l.Count(), 0);
  EXPECT_EQ(l.Add("b"), 0);
  EXPECT_EQ(l.Add("c"), 1);
  l.Insert(0, "a");
  l.Insert(3, "d");
  EXPECT_EQ(Lines(l), (std::vector<std::string>{"a", "b", "c", "d"}));
  l.Delete(1);
  // The non-const index operator yields a line that can be assigned, so the first line is replaced
  // in place.
  l[0] = "A";
  EXPECT_EQ(Lines(l), (std::vector<std::string>{"A", "c", "d"}));
  const TStringList& cl = l;
  EXPECT_EQ(cl[2], "d");
  // Reading at an index equal to Count throws, although Insert allows that index.
  EXPECT_THROW(l[3], ERangeError);
  EXPECT_THROW(l.Delete(-1), ERangeError);
  EXPECT_THROW(l.Insert(5, "x"), ERangeError);
  l.Clear();
  EXPECT_EQ(l.Count(), 0);
}

// CR, LF and CR LF each end one line, and a line end at the very end adds no empty line. LF
// followed by CR counts as two ends, and so does CR followed by CR LF. 8-bit bytes pass through
// unchanged.
TEST(StringList, TextAndSetText) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"\r\n\r\n", {"", ""}},
      {"a\n\rb", {"a", "", "b"}},  // LF CR is two line ends
      {"a\r\r\nb", {"a", "", "b"}},
      {"\xE4\xF6\xFC\xDF\r\n\x80", {"\xE4\xF6\xFC\xDF", "\x80"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TStringList l;
    // The leftover line shows that SetText replaces the old content rather than appending to it.
    l.Add("old");
    l.SetText(c.text);
    EXPECT_EQ(Lines(l), c.lines);
  }
  TStringList l;
  l.Add("x");
  l.Add("");
  l.Add("y");
  // Text puts CR LF after every line, including the empty one and the last: three lines give
  // "x\r\n\r\ny\r\n".
  EXPECT_EQ(l.Text(), "x\r\n\r\ny\r\n");
}

TEST(StringList, SaveWritesEveryLineWithCrLfAndNoBom) {
  TStringList l;
  l.Add("[Settings]");
  l.Add("Signature=#$Dravenz_Velkin$#");
  l.Add("AppName=M\xFCller \xE4\xF6");
  l.Add("");
  const std::string path = TempDir() + "\\save.inf";
  l.SaveToFile(path);
  EXPECT_EQ(ReadBytes(path),
            "[Settings]\r\nSignature=#$Dravenz_Velkin$#\r\nAppName=M\xFCller \xE4\xF6\r\n\r\n");

  // Saving replaces a longer file completely.
  WriteBytes(path, std::string(1000, 'z'));
  TStringList one;
  one.Add("k");
  one.SaveToFile(path);
  // The 1000-byte file shrinks to exactly 3 bytes, so nothing of the old content is left behind.
  EXPECT_EQ(ReadBytes(path), "k\r\n");

  TStringList empty;
  empty.SaveToFile(path);
  // An empty list writes an empty file, not a lone line end.
  EXPECT_EQ(ReadBytes(path), "");
}

TEST(StringList, LoadSaveRoundTrip) {
  const std::string in = TempDir() + "\\in.txt";
  const std::string out = TempDir() + "\\out.txt";
  // Mixed line ends, empty lines, 8-bit bytes; the last line without a line end.
  WriteBytes(in, "eins\r\n\r\nzwei\rdrei\n\nvier \xE4\xFC\t\r\n\xFF\x01last");
  TStringList l;
  l.LoadFromFile(in);
  EXPECT_EQ(Lines(l), (std::vector<std::string>{"eins", "", "zwei", "drei", "", "vier \xE4\xFC\t",
                                                "\xFF\x01last"}));
  l.SaveToFile(out);
  // Every kind of line end comes out as CR LF, and the last line, which had none, gains one.
  EXPECT_EQ(ReadBytes(out), "eins\r\n\r\nzwei\r\ndrei\r\n\r\nvier \xE4\xFC\t\r\n\xFF\x01last\r\n");

  // A file written with CR LF reads back to the same bytes.
  TStringList again;
  again.LoadFromFile(out);
  again.SaveToFile(in);
  EXPECT_EQ(ReadBytes(in), ReadBytes(out));
}

// A failed load throws EFOpenError with the path in its message and leaves the list as it was
// (Count stays 1).
TEST(StringList, LoadMissingFile) {
  const std::string path = TempDir() + "\\nothing\\here.txt";
  TStringList l;
  l.Add("stays");
  try {
    l.LoadFromFile(path);
    FAIL() << "no exception";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Datei " + path + " kann nicht geöffnet werden");
  }
  EXPECT_EQ(l.Count(), 1);
}

TEST(StringList, SaveIntoMissingFolder) {
  const std::string path = TempDir() + "\\no_such_dir\\Uninstall.inf";
  TStringList l;
  l.Add("x");
  try {
    l.SaveToFile(path);
    FAIL() << "no exception";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Datei " + path + " kann nicht erstellt werden");
  }
  // The failed save creates no file at the path.
  EXPECT_EQ(ReadBytes(path), "<missing>");
}

// IndexOf ignores case, also for 8-bit letters, returns the first match ("alpha" at 2, not "ALPHA"
// at 4) and returns -1 when nothing matches.
TEST(StringList, IndexOfAndSort) {
  TStringList l;
  l.Add("Zeta");
  l.Add("\xE4pfel");
  l.Add("alpha");
  l.Add("Beta");
  l.Add("ALPHA");
  EXPECT_EQ(l.IndexOf("alpha"), 2);
  EXPECT_EQ(l.IndexOf("BETA"), 3);
  EXPECT_EQ(l.IndexOf("\xC4PFEL"), 1);
  EXPECT_EQ(l.IndexOf("gamma"), -1);
  l.Sort();
  // Equal lines keep their order; the user's locale puts "ä" next to "a".
  EXPECT_EQ(Lines(l), (std::vector<std::string>{"alpha", "ALPHA", "\xE4pfel", "Beta", "Zeta"}));
}
