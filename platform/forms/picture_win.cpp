#include "platform/forms/picture_win.h"

#include <cstring>

#include "platform/forms/packed_picture.h"

namespace forms {

HBITMAP LoadPicture(HMODULE module, int resource) {
  HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(resource), MAKEINTRESOURCEW(10));  // RT_RCDATA
  HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  if (!data) return nullptr;
  const auto picture = UnpackPicture(static_cast<const std::uint8_t*>(data), ::SizeofResource(module, found));
  if (!picture) return nullptr;
  void* bits = nullptr;
  HBITMAP bitmap = NewDibSection(picture->width, picture->height, 24, &bits);  // bottom-up, as the packed rows are
  if (bitmap) std::memcpy(bits, picture->bits.data(), picture->bits.size());
  return bitmap;
}

HBITMAP NewDibSection(int width, int height, WORD bitsPerPixel, void** bits) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = bitsPerPixel;
  info.bmiHeader.biCompression = BI_RGB;
  *bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
  if (bitmap && *bits) return bitmap;
  if (bitmap) ::DeleteObject(bitmap);
  *bits = nullptr;
  return nullptr;
}

}  // namespace forms
