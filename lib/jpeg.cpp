// TJPEGImage over libjpeg. See jpeg.h.
//
// libjpeg reports fatal errors through error_exit, which by default prints and calls exit().
// Here error_exit jumps back to the decoder with longjmp, and the warnings that mean damaged
// image data (a premature end, a corrupt entropy-coded segment) are treated as errors too:
// a picture that is only half there is a failed load, not a grey-filled picture.
#include "jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

namespace {

struct ErrorManager {
  jpeg_error_mgr pub;
  jmp_buf jump;
};

void OnErrorExit(j_common_ptr cinfo) {
  longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void OnEmitMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace messages
  switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_NOT_SEQUENTIAL:
      longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
    default:
      // Oddities in markers (unknown JFIF revision, stray bytes between markers, a bad ICC
      // profile) leave the image data intact; the picture still decodes.
      break;
  }
}

void OnOutputMessage(j_common_ptr) {}  // a windowed program has nowhere to print to

// Adobe's CMYK JPEGs store the inks inverted (255 = no ink); others store them as they are.
inline void CmykToRgb(const JSAMPLE* cmyk, bool inverted, uint8_t* rgb) {
  unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
  if (!inverted) {
    c = 255 - c;
    m = 255 - m;
    y = 255 - y;
    k = 255 - k;
  }
  rgb[0] = static_cast<uint8_t>((c * k + 127) / 255);
  rgb[1] = static_cast<uint8_t>((m * k + 127) / 255);
  rgb[2] = static_cast<uint8_t>((y * k + 127) / 255);
}

struct Decoded {
  int width = 0;
  int height = 0;
  // RGB mode: width * height * 3 bytes. Quantised mode: width * height palette indices.
  std::vector<uint8_t> pixels;
  std::vector<RGBQUAD> palette;  // quantised mode only
};

bool Grow(std::vector<uint8_t>* v, size_t n) {
  try {
    v->resize(n);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Decodes data into *out. Only plain locals live in this frame across setjmp, so the jump
// back skips no destructor; everything with a destructor belongs to the caller.
bool Decode(const uint8_t* data, size_t size, bool quantize, Decoded* out) {
  if (data == nullptr || size == 0) return false;

  jpeg_decompress_struct cinfo;
  ErrorManager err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnErrorExit;
  err.pub.emit_message = OnEmitMessage;
  err.pub.output_message = OnOutputMessage;
  // Anything that cannot be freed by jpeg_destroy_decompress must not be allocated between
  // here and the end of decoding.
  JSAMPLE* volatile cmykRow = nullptr;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    delete[] cmykRow;
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  if (cinfo.image_width == 0 || cinfo.image_height == 0 ||
      cinfo.image_width > static_cast<JDIMENSION>(TJPEGImage::kMaxSide) ||
      cinfo.image_height > static_cast<JDIMENSION>(TJPEGImage::kMaxSide) ||
      static_cast<long long>(cinfo.image_width) * cinfo.image_height > TJPEGImage::kMaxPixels) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }

  // libjpeg converts grey and YCbCr to RGB itself but not CMYK, which is decoded as it is and
  // converted here (or, for a palette, quantised as CMYK and the palette converted).
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  const bool inverted = cinfo.saw_Adobe_marker != 0;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  if (quantize) {
    cinfo.quantize_colors = TRUE;
    cinfo.desired_number_of_colors = 256;
    cinfo.dither_mode = JDITHER_FS;
    // The two-pass quantiser picks a palette that suits the picture but works on three
    // components only; CMYK falls back to the fixed colour cube of the one-pass quantiser.
    cinfo.two_pass_quantize = cmyk ? FALSE : TRUE;
  }
  jpeg_start_decompress(&cinfo);

  const int width = static_cast<int>(cinfo.output_width);
  const int height = static_cast<int>(cinfo.output_height);
  const size_t outBpp = quantize ? 1 : 3;
  if (!Grow(&out->pixels, static_cast<size_t>(width) * height * outBpp)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  if (cmyk && !quantize) cmykRow = new (std::nothrow) JSAMPLE[static_cast<size_t>(width) * 4];
  if (cmyk && !quantize && cmykRow == nullptr) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }

  while (cinfo.output_scanline < cinfo.output_height) {
    uint8_t* dst = out->pixels.data() + static_cast<size_t>(cinfo.output_scanline) * width * outBpp;
    JSAMPROW row = (cmykRow != nullptr) ? cmykRow : dst;
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
      // Only a suspending data source returns no line; ours never suspends.
      jpeg_destroy_decompress(&cinfo);
      delete[] cmykRow;
      return false;
    }
    if (cmykRow != nullptr) {
      for (int x = 0; x < width; ++x) CmykToRgb(cmykRow + x * 4, inverted, dst + x * 3);
    }
  }

  if (quantize) {
    out->palette.clear();
    for (int i = 0; i < cinfo.actual_number_of_colors; ++i) {
      RGBQUAD q{};
      if (cmyk) {
        JSAMPLE ink[4] = {cinfo.colormap[0][i], cinfo.colormap[1][i], cinfo.colormap[2][i],
                          cinfo.colormap[3][i]};
        uint8_t rgb[3];
        CmykToRgb(ink, inverted, rgb);
        q.rgbRed = rgb[0];
        q.rgbGreen = rgb[1];
        q.rgbBlue = rgb[2];
      } else {
        q.rgbRed = cinfo.colormap[0][i];
        q.rgbGreen = cinfo.colormap[1][i];
        q.rgbBlue = cinfo.colormap[2][i];
      }
      out->palette.push_back(q);
    }
  }

  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  delete[] cmykRow;
  out->width = width;
  out->height = height;
  return true;
}

struct Bitmapinfo256 {
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];
};

}  // namespace

void TJPEGImage::Clear() {
  std::vector<uint8_t>().swap(jpeg_);
  std::vector<uint8_t>().swap(rgb_);
  width_ = 0;
  height_ = 0;
}

bool TJPEGImage::LoadFromMemory(const void* data, size_t size) {
  Clear();
  Decoded d;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  if (!Decode(bytes, size, false, &d)) return false;
  try {
    jpeg_.assign(bytes, bytes + size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  rgb_.swap(d.pixels);
  width_ = d.width;
  height_ = d.height;
  return true;
}

bool TJPEGImage::LoadFromFile(const std::string& path) {
  Clear();
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  std::vector<uint8_t> buf;
  bool ok = GetFileSizeEx(f, &size) && size.QuadPart > 0 && size.QuadPart <= 256LL * 1024 * 1024;
  if (ok) {
    try {
      buf.resize(static_cast<size_t>(size.QuadPart));
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  size_t got = 0;
  while (ok && got < buf.size()) {
    DWORD n = 0;
    DWORD want = static_cast<DWORD>(std::min<size_t>(buf.size() - got, 1u << 24));
    if (!ReadFile(f, buf.data() + got, want, &n, nullptr) || n == 0) ok = false;
    got += n;
  }
  CloseHandle(f);
  return ok && LoadFromMemory(buf.data(), buf.size());
}

bool TJPEGImage::LoadFromResource(HINSTANCE inst, const char* name) {
  Clear();
  if (inst == nullptr) inst = GetModuleHandleA(nullptr);
  HRSRC res = FindResourceA(inst, name, MAKEINTRESOURCEA(10) /* RT_RCDATA */);
  if (res == nullptr) return false;
  HGLOBAL handle = LoadResource(inst, res);
  DWORD size = SizeofResource(inst, res);
  const void* data = handle ? LockResource(handle) : nullptr;
  if (data == nullptr || size == 0) return false;
  return LoadFromMemory(data, size);
}

int TJPEGImage::DisplayBits() {
  HDC dc = GetDC(nullptr);
  if (dc == nullptr) return 24;
  int bits = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
  ReleaseDC(nullptr, dc);
  return bits;
}

int TJPEGImage::PixelFormat() const { return DisplayBits() <= 8 ? 8 : 24; }

HBITMAP TJPEGImage::CreateBitmap(int forceBits) const {
  if (Empty()) return nullptr;
  const int bits = (forceBits == 8 || forceBits == 24) ? forceBits : PixelFormat();

  Bitmapinfo256 bmi{};
  bmi.header.biSize = sizeof(BITMAPINFOHEADER);
  bmi.header.biWidth = width_;
  bmi.header.biHeight = -height_;  // top-down
  bmi.header.biPlanes = 1;
  bmi.header.biBitCount = static_cast<WORD>(bits);
  bmi.header.biCompression = BI_RGB;

  Decoded q;
  if (bits == 8) {
    if (!Decode(jpeg_.data(), jpeg_.size(), true, &q) || q.width != width_ ||
        q.height != height_ || q.palette.empty() || q.palette.size() > 256) {
      return nullptr;
    }
    bmi.header.biClrUsed = static_cast<DWORD>(q.palette.size());
    std::memcpy(bmi.colors, q.palette.data(), q.palette.size() * sizeof(RGBQUAD));
  }

  void* bitsPtr = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bmi), DIB_RGB_COLORS,
                                 &bitsPtr, nullptr, 0);
  if (bmp == nullptr || bitsPtr == nullptr) {
    if (bmp) DeleteObject(bmp);
    return nullptr;
  }
  const size_t stride = ((static_cast<size_t>(width_) * bits + 31) / 32) * 4;
  uint8_t* base = static_cast<uint8_t*>(bitsPtr);
  for (int y = 0; y < height_; ++y) {
    uint8_t* dst = base + stride * y;
    if (bits == 8) {
      std::memcpy(dst, q.pixels.data() + static_cast<size_t>(y) * width_, width_);
    } else {
      const uint8_t* src = rgb_.data() + static_cast<size_t>(y) * width_ * 3;
      for (int x = 0; x < width_; ++x) {  // DIBs store blue, green, red
        dst[x * 3 + 0] = src[x * 3 + 2];
        dst[x * 3 + 1] = src[x * 3 + 1];
        dst[x * 3 + 2] = src[x * 3 + 0];
      }
    }
  }
  GdiFlush();
  return bmp;
}
