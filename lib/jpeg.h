// TJPEGImage: a JPEG picture held by the program, decoded with libjpeg.
//
// Loading decodes the picture once to 24-bit RGB rows (kept for Pixels() and for 24-bit
// bitmaps) and keeps the compressed bytes, which an 8-bit bitmap decodes again through
// libjpeg's colour quantiser. Damaged, truncated or foreign data never ends the program:
// the load just fails and the picture is empty.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TJPEGImage {
 public:
  TJPEGImage() = default;

  // Each load replaces the current picture. On failure (not a JPEG, damaged or truncated data,
  // an unsupported or absurdly large image, a missing file or resource) the picture is empty
  // and the result is false.
  bool LoadFromMemory(const void* data, size_t size);
  bool LoadFromFile(const std::string& path);
  // An RT_RCDATA resource of the module inst (nullptr: the program itself).
  bool LoadFromResource(HINSTANCE inst, const char* name);

  void Clear();
  bool Empty() const { return width_ == 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // The depth that CreateBitmap() gives without forcing: 8 on a display of 256 colours or
  // fewer, otherwise 24.
  int PixelFormat() const;

  // A top-down DIB section of the picture; the caller owns (and deletes) the handle.
  // 24: RGB true colour. 8: libjpeg's two-pass quantisation to at most 256 colours with
  // Floyd-Steinberg dithering, the palette in the DIB's colour table. forceBits 0 chooses by
  // the display (PixelFormat()). Returns nullptr when the picture is empty or GDI fails.
  HBITMAP CreateBitmap(int forceBits = 0) const;

  // The decoded picture: Height() rows of Width() pixels, top row first, 3 bytes per pixel in
  // the order red, green, blue, rows packed without padding.
  const std::vector<uint8_t>& Pixels() const { return rgb_; }

  // Depth of the screen: BITSPIXEL * PLANES of the screen DC.
  static int DisplayBits();

  // Upper bounds of what a load accepts; larger headers are treated as damaged data.
  static constexpr int kMaxSide = 16384;
  static constexpr long long kMaxPixels = 32LL * 1024 * 1024;

 private:
  std::vector<uint8_t> jpeg_;  // the compressed picture as loaded
  std::vector<uint8_t> rgb_;   // decoded rows, see Pixels()
  int width_ = 0;
  int height_ = 0;
};
