// TJPEGImage: decoding the program's pictures and test pictures of known colours to 24-bit and
// 8-bit bitmaps, and refusing damaged or foreign data without harm.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "jpeg.h"

namespace {

const std::string kRoot = VELKIN_SOURCE_DIR;

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string Fixture(const char* name) { return kRoot + "/tests/data/jpeg/" + name; }

struct Rgb {
  int r, g, b;
};

::testing::AssertionResult Near(Rgb got, Rgb want, int tol) {
  if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol &&
      std::abs(got.b - want.b) <= tol) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b
                                       << "), want (" << want.r << "," << want.g << ","
                                       << want.b << ") within " << tol;
}

// What a bitmap shows at (x, y) when drawn: read through a memory DC as a painter would.
Rgb PixelOf(HBITMAP bmp, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  COLORREF c = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

Rgb PixelsAt(const TJPEGImage& img, int x, int y) {
  const uint8_t* p = img.Pixels().data() + (static_cast<size_t>(y) * img.Width() + x) * 3;
  return {p[0], p[1], p[2]};
}

// The point (x, y) and its colour in quads.jpg: the middles of its four 32 x 32 areas.
struct Probe {
  int x, y;
  Rgb colour;
};
const Probe kQuads[] = {
    {16, 16, {200, 40, 30}},
    {48, 16, {30, 150, 60}},
    {16, 48, {40, 70, 210}},
    {48, 48, {240, 230, 90}},
};

TEST(Jpeg, ProgramPicturesDecodeAtTheirSizes) {
  struct Case {
    const char* file;
    int w, h;
  } cases[] = {{"logo.jpg", 53, 53}, {"side.jpg", 163, 313}, {"maker.jpg", 128, 65}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = kRoot + "/setup/res/" + c.file;
    std::vector<uint8_t> bytes = ReadAll(path);
    ASSERT_GT(bytes.size(), 4u);
    // Baseline: a SOF0 frame and no progressive (SOF2) one, so that every decoder reads them.
    bool sof0 = false, sof2 = false;
    for (size_t i = 0; i + 1 < bytes.size(); ++i) {
      if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) sof0 = true;
      if (bytes[i] == 0xFF && bytes[i + 1] == 0xC2) sof2 = true;
    }
    EXPECT_TRUE(sof0);
    EXPECT_FALSE(sof2);

    TJPEGImage img;
    ASSERT_TRUE(img.LoadFromFile(path));
    EXPECT_FALSE(img.Empty());
    EXPECT_EQ(img.Width(), c.w);
    EXPECT_EQ(img.Height(), c.h);
    EXPECT_EQ(img.Pixels().size(), static_cast<size_t>(c.w) * c.h * 3);
    for (int bits : {24, 8}) {
      HBITMAP bmp = img.CreateBitmap(bits);
      ASSERT_NE(bmp, nullptr) << bits;
      BITMAP bm{};
      ASSERT_EQ(GetObjectA(bmp, sizeof bm, &bm), (int)sizeof bm);
      EXPECT_EQ(bm.bmWidth, c.w);
      EXPECT_EQ(bm.bmHeight, c.h);
      EXPECT_EQ(bm.bmBitsPixel, bits);
      DeleteObject(bmp);
    }
  }
}

TEST(Jpeg, DecodesKnownColoursTo24Bit) {
  for (const char* file : {"quads.jpg", "progressive.jpg"}) {
    SCOPED_TRACE(file);
    TJPEGImage img;
    ASSERT_TRUE(img.LoadFromFile(Fixture(file)));
    ASSERT_EQ(img.Width(), 64);
    ASSERT_EQ(img.Height(), 64);
    HBITMAP bmp = img.CreateBitmap(24);
    ASSERT_NE(bmp, nullptr);
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectA(bmp, sizeof ds, &ds), (int)sizeof ds);
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 24);
    for (const Probe& p : kQuads) {
      EXPECT_TRUE(Near(PixelsAt(img, p.x, p.y), p.colour, 6)) << p.x << "," << p.y;
      EXPECT_TRUE(Near(PixelOf(bmp, p.x, p.y), p.colour, 6)) << p.x << "," << p.y;
    }
    DeleteObject(bmp);
  }
}

TEST(Jpeg, QuantisesTo8BitWithPaletteInColourTable) {
  TJPEGImage img;
  ASSERT_TRUE(img.LoadFromFile(Fixture("quads.jpg")));
  HBITMAP bmp = img.CreateBitmap(8);
  ASSERT_NE(bmp, nullptr);
  DIBSECTION ds{};
  ASSERT_EQ(GetObjectA(bmp, sizeof ds, &ds), (int)sizeof ds);
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 8);
  EXPECT_GE(ds.dsBmih.biClrUsed, 4u);
  EXPECT_LE(ds.dsBmih.biClrUsed, 256u);

  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  RGBQUAD table[256];
  UINT n = GetDIBColorTable(dc, 0, 256, table);
  SelectObject(dc, old);
  DeleteDC(dc);
  ASSERT_GE(n, 4u);

  const uint8_t* bits = static_cast<const uint8_t*>(ds.dsBm.bmBits);
  for (const Probe& p : kQuads) {
    SCOPED_TRACE(::testing::Message() << p.x << "," << p.y);
    // Rows are stored top-down: row y of the picture is row y in memory.
    uint8_t index = bits[static_cast<size_t>(p.y) * ds.dsBm.bmWidthBytes + p.x];
    ASSERT_LT(index, n);
    Rgb fromTable{table[index].rgbRed, table[index].rgbGreen, table[index].rgbBlue};
    EXPECT_TRUE(Near(fromTable, p.colour, 12));
    EXPECT_TRUE(Near(PixelOf(bmp, p.x, p.y), p.colour, 12));
  }
  DeleteObject(bmp);
}

TEST(Jpeg, GreyAndCmykPicturesBecomeRgb) {
  struct Case {
    const char* file;
    int w, h;
    Rgb colour;
  } cases[] = {{"gray.jpg", 48, 16, {90, 90, 90}}, {"cmyk.jpg", 32, 32, {200, 40, 30}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TJPEGImage img;
    ASSERT_TRUE(img.LoadFromFile(Fixture(c.file)));
    EXPECT_EQ(img.Width(), c.w);
    EXPECT_EQ(img.Height(), c.h);
    EXPECT_TRUE(Near(PixelsAt(img, c.w / 2, c.h / 2), c.colour, 6));
    for (int bits : {24, 8}) {
      HBITMAP bmp = img.CreateBitmap(bits);
      ASSERT_NE(bmp, nullptr);
      // The one-pass colour cube of CMYK pictures is coarse; grey and RGB stay close.
      EXPECT_TRUE(Near(PixelOf(bmp, c.w / 2, c.h / 2), c.colour, bits == 8 ? 48 : 6)) << bits;
      DeleteObject(bmp);
    }
  }
}

TEST(Jpeg, UnforcedDepthFollowsTheDisplay) {
  TJPEGImage img;
  EXPECT_EQ(img.CreateBitmap(), nullptr);  // empty picture, no bitmap
  ASSERT_TRUE(img.LoadFromFile(Fixture("quads.jpg")));
  const int display = TJPEGImage::DisplayBits();
  EXPECT_EQ(img.PixelFormat(), display <= 8 ? 8 : 24);
  HBITMAP bmp = img.CreateBitmap();
  ASSERT_NE(bmp, nullptr);
  BITMAP bm{};
  GetObjectA(bmp, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, img.PixelFormat());
  DeleteObject(bmp);
}

TEST(Jpeg, TruncatedPicturesFailAtEveryLength) {
  const std::vector<uint8_t> good = ReadAll(Fixture("quads.jpg"));
  ASSERT_GT(good.size(), 100u);
  TJPEGImage img;
  for (size_t len = 0; len < good.size(); ++len) {
    // A fresh copy of exactly len bytes, so that reading past it is a real overrun.
    std::vector<uint8_t> cut(good.begin(), good.begin() + len);
    EXPECT_FALSE(img.LoadFromMemory(cut.empty() ? nullptr : cut.data(), cut.size())) << len;
    EXPECT_TRUE(img.Empty());
    EXPECT_EQ(img.Width(), 0);
    EXPECT_EQ(img.CreateBitmap(24), nullptr);
  }
  const std::vector<uint8_t> side = ReadAll(kRoot + "/setup/res/side.jpg");
  for (size_t len = 0; len < side.size(); len += 97) {
    std::vector<uint8_t> cut(side.begin(), side.begin() + len);
    EXPECT_FALSE(img.LoadFromMemory(cut.data(), cut.size())) << len;
  }
  // A failed load drops the picture that was there before.
  ASSERT_TRUE(img.LoadFromMemory(good.data(), good.size()));
  EXPECT_FALSE(img.LoadFromMemory(good.data(), good.size() / 2));
  EXPECT_TRUE(img.Empty());
}

TEST(Jpeg, ForeignAndDamagedDataFail) {
  const std::vector<uint8_t> good = ReadAll(Fixture("quads.jpg"));
  auto bytes = [](const char* s, size_t n) { return std::vector<uint8_t>(s, s + n); };
  std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
      {"text", bytes("Hello, world. This is not a picture at all.", 44)},
      {"gif", bytes("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00;", 20)},
      {"png", bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0", 29)},
      {"bmp", bytes("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 18)},
      {"soi only", bytes("\xff\xd8", 2)},
      {"soi eoi", bytes("\xff\xd8\xff\xd9", 4)},
      {"soi garbage", bytes("\xff\xd8\xff\xe0\x00\x02\x12\x34\x56\x78\x9a\xbc\xde\xf0", 14)},
      {"zeros", std::vector<uint8_t>(4096, 0)},
  };
  {
    // Random bytes after a JPEG signature.
    std::mt19937 rng(7);
    std::vector<uint8_t> v = {0xFF, 0xD8, 0xFF};
    for (int i = 0; i < 3000; ++i) v.push_back(static_cast<uint8_t>(rng()));
    cases.push_back({"random", v});
  }
  {
    // End-of-image marker in the middle of the compressed data.
    std::vector<uint8_t> v = good;
    size_t sos = 0;
    for (size_t i = 0; i + 1 < v.size(); ++i) {
      if (v[i] == 0xFF && v[i + 1] == 0xDA) sos = i;
    }
    ASSERT_GT(sos, 0u);
    size_t mid = sos + (v.size() - sos) / 2;
    v[mid] = 0xFF;
    v[mid + 1] = 0xD9;
    cases.push_back({"eoi inside scan", v});
  }
  {
    // Frame header claiming 65535 x 65535 pixels: refused before anything is allocated.
    std::vector<uint8_t> v = good;
    bool patched = false;
    for (size_t i = 0; i + 8 < v.size(); ++i) {
      if (v[i] == 0xFF && v[i + 1] == 0xC0) {
        v[i + 5] = v[i + 6] = v[i + 7] = v[i + 8] = 0xFF;
        patched = true;
        break;
      }
    }
    ASSERT_TRUE(patched);
    cases.push_back({"huge frame", v});
  }
  {
    // No frame at all: the image data's marker replaced by an unknown one.
    std::vector<uint8_t> v = good;
    for (size_t i = 0; i + 1 < v.size(); ++i) {
      if (v[i] == 0xFF && v[i + 1] == 0xC0) v[i + 1] = 0xC8;  // JPG, reserved
    }
    cases.push_back({"reserved frame", v});
  }
  for (const auto& c : cases) {
    TJPEGImage img;
    EXPECT_FALSE(img.LoadFromMemory(c.second.data(), c.second.size())) << c.first;
    EXPECT_TRUE(img.Empty()) << c.first;
  }
  TJPEGImage img;
  EXPECT_FALSE(img.LoadFromMemory(nullptr, 0));
  EXPECT_FALSE(img.LoadFromFile(kRoot + "/tests/data/jpeg/does-not-exist.jpg"));
  EXPECT_FALSE(img.LoadFromFile(kRoot + "/tests/data/jpeg"));  // a folder
}

TEST(Jpeg, RandomDamageNeverCrashes) {
  // Flipped bytes anywhere: the load may fail or give some picture, but never harms the
  // program, and what it gives has the picture's size.
  const std::vector<uint8_t> good = ReadAll(kRoot + "/setup/res/logo.jpg");
  std::mt19937 rng(12345);
  int failed = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> v = good;
    int flips = 1 + static_cast<int>(rng() % 8);
    for (int i = 0; i < flips; ++i) v[rng() % v.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
    TJPEGImage img;
    if (!img.LoadFromMemory(v.data(), v.size())) {
      ++failed;
      continue;
    }
    EXPECT_EQ(img.Pixels().size(), static_cast<size_t>(img.Width()) * img.Height() * 3);
    HBITMAP bmp = img.CreateBitmap(8);
    if (bmp) DeleteObject(bmp);
  }
  EXPECT_GT(failed, 0);
}

// A module of our own with the picture as an RCDATA resource, the way the programs carry
// their pictures: a copy of this test program with a resource added.
TEST(Jpeg, LoadsFromRcdataResource) {
  char exe[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(nullptr, exe, MAX_PATH), 0u);
  char tmp[MAX_PATH];
  ASSERT_GT(GetTempPathA(MAX_PATH, tmp), 0u);
  const std::string copy =
      std::string(tmp) + "velkin_test_jpeg_" + std::to_string(GetCurrentProcessId()) + ".exe";
  ASSERT_TRUE(CopyFileA(exe, copy.c_str(), FALSE));

  std::vector<uint8_t> logo = ReadAll(kRoot + "/setup/res/logo.jpg");
  HANDLE upd = BeginUpdateResourceA(copy.c_str(), FALSE);
  ASSERT_NE(upd, nullptr);
  ASSERT_TRUE(UpdateResourceA(upd, MAKEINTRESOURCEA(10) /* RT_RCDATA */, "LOGO",
                              MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), logo.data(),
                              static_cast<DWORD>(logo.size())));
  ASSERT_TRUE(EndUpdateResourceA(upd, FALSE));

  HMODULE mod = LoadLibraryExA(copy.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(mod, nullptr);
  TJPEGImage img;
  EXPECT_TRUE(img.LoadFromResource(mod, "LOGO"));
  EXPECT_EQ(img.Width(), 53);
  EXPECT_EQ(img.Height(), 53);
  EXPECT_FALSE(img.LoadFromResource(mod, "NOSUCHPICTURE"));
  EXPECT_TRUE(img.Empty());
  FreeLibrary(mod);
  DeleteFileA(copy.c_str());

  // The test program itself carries no such resource.
  EXPECT_FALSE(img.LoadFromResource(nullptr, "LOGO"));
}

TEST(Jpeg, CopiesAreIndependent) {
  TJPEGImage a;
  ASSERT_TRUE(a.LoadFromFile(Fixture("quads.jpg")));
  TJPEGImage b = a;
  a.Clear();
  EXPECT_TRUE(a.Empty());
  ASSERT_FALSE(b.Empty());
  HBITMAP bmp = b.CreateBitmap(8);
  ASSERT_NE(bmp, nullptr);
  EXPECT_TRUE(Near(PixelOf(bmp, 48, 48), {240, 230, 90}, 12));
  DeleteObject(bmp);
}

}  // namespace
