/*
 * Decodes PNG bytes through the Windows Imaging Component into premultiplied 0xAARRGGBB pixels and
 * unpacks raw embedded pixel resources. It also scales and flattens pictures and hands them to GDI
 * as icons, cursors or direct drawing. DecodePng runs a memory stream through a PNG decoder and a
 * format converter, while EmbeddedPixels premultiplies straight-alpha bytes itself without COM.
 * Scaled and OverColour expect premultiplied input, so scaling comes before blending over a
 * background. Each failing imaging call becomes an Error carrying the system's message.
 */
#include "app_win32/picture.h"

#include <wincodec.h>
#include <wrl/client.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app_win32/com_apartment.h"
#include "base/errors.h"
#include "platform/system_message.h"

namespace dazizud {
namespace {

using Microsoft::WRL::ComPtr;

// Turns any failing HRESULT into an Error of the form "<what>: <system message>", so each imaging
// step needs one line.
void Check(HRESULT result, const char* what) {
  if (FAILED(result)) throw Error(std::string(what) + ": " + SystemMessage(static_cast<int>(result)));
}

// Creates the in-process imaging factory, which needs COM on the thread; DecodePng's ComApartment
// provides it.
ComPtr<IWICImagingFactory> Factory() {
  ComPtr<IWICImagingFactory> factory;
  Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                         reinterpret_cast<void**>(factory.GetAddressOf())),
        "The imaging component is not available");
  return factory;
}

Picture CopyPremultiplied(IWICImagingFactory& factory, IWICBitmapSource* source, const char* what) {
  ComPtr<IWICFormatConverter> converter;
  Check(factory.CreateFormatConverter(&converter), what);
  // Converts any source format to 32bpp premultiplied BGRA, without dithering. Its bytes, read as
  // a little-endian uint32, are 0xAARRGGBB, which is Picture's layout.
  Check(converter->Initialize(source, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                              WICBitmapPaletteTypeCustom),
        what);
  UINT width = 0, height = 0;
  Check(converter->GetSize(&width, &height), what);
  Picture picture;
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  // One uint32 per pixel. CopyPixels gets a stride of width * 4 bytes and the buffer's byte size,
  // so rows land packed with no padding.
  picture.pixels.resize(static_cast<std::size_t>(width) * height);
  Check(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(picture.pixels.size() * 4),
                              reinterpret_cast<BYTE*>(picture.pixels.data())),
        what);
  return picture;
}

// A 32-bit top-down DIB section holding the picture's pixels as they are.
GdiBitmap MakeDibSection(const Picture& picture) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width;
  // A negative height makes the DIB top-down, so the first row is at the top, as in Picture.
  info.bmiHeader.biHeight = -picture.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  GdiBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  // Copies only when the section was made; a null bitmap makes MakeIconOrCursor return null.
  if (bitmap) std::memcpy(bits, picture.pixels.data(), picture.pixels.size() * 4);
  return bitmap;
}

// The system copies both bitmaps into the icon: they go when this returns.
HICON MakeIconOrCursor(const Picture& picture, bool icon, int hotspot_x, int hotspot_y) {
  if (picture.Empty()) return nullptr;
  const GdiBitmap colour = MakeDibSection(picture);
  // The alpha channel of the colour bitmap decides; the mask only has to exist.
  const GdiBitmap mask(CreateBitmap(picture.width, picture.height, 1, 1, nullptr));
  ICONINFO info{};
  info.fIcon = icon ? TRUE : FALSE;
  info.xHotspot = static_cast<DWORD>(hotspot_x);
  info.yHotspot = static_cast<DWORD>(hotspot_y);
  info.hbmMask = mask.get();
  info.hbmColor = colour.get();
  // Both bitmaps must exist; otherwise no icon is attempted and the caller's owner stays empty.
  return colour && mask ? CreateIconIndirect(&info) : nullptr;
}

const void* ResourceBytes(int resource_id, DWORD* size) {
  HMODULE module = GetModuleHandleW(nullptr);
  // Each failing lookup step leaves a null, and every such null ends in the same missing-picture
  // Error.
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(resource_id), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) throw Error("The built-in picture " + std::to_string(resource_id) + " is missing");
  *size = SizeofResource(module, found);
  return bytes;
}

}  // namespace

Picture DecodePng(const void* bytes, std::size_t size) {
  const char* what = "The picture is not a valid PNG picture";
  // COM is initialised for this decode only and released on return, after the pixels have been
  // copied into the Picture.
  const ComApartment com;
  const ComPtr<IWICImagingFactory> factory = Factory();
  ComPtr<IWICStream> stream;
  Check(factory->CreateStream(&stream), what);
  Check(stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(bytes)), static_cast<DWORD>(size)), what);
  // A PNG decoder by name: content sniffing must not let another format pass as a logo.
  ComPtr<IWICBitmapDecoder> decoder;
  Check(factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, &decoder), what);
  Check(decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnLoad), what);
  ComPtr<IWICBitmapFrameDecode> frame;
  Check(decoder->GetFrame(0, &frame), what);
  return CopyPremultiplied(*factory.Get(), frame.Get(), what);
}

Picture EmbeddedPng(int resource_id) {
  DWORD size = 0;
  const void* bytes = ResourceBytes(resource_id, &size);
  return DecodePng(bytes, size);
}

Picture EmbeddedPixels(int resource_id, int width, int height) {
  DWORD size = 0;
  const auto* bytes = static_cast<const unsigned char*>(ResourceBytes(resource_id, &size));
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // The resource must hold exactly width * height four-byte pixels. For example, 48 x 48 needs
  // 9216 bytes, and any other size is refused.
  if (width <= 0 || height <= 0 || size != count * 4) {
    throw Error("The built-in picture " + std::to_string(resource_id) + " is not of " + std::to_string(width) + " x " +
                std::to_string(height) + " pixels");
  }
  Picture picture{width, height, std::vector<std::uint32_t>(count)};
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* p = bytes + 4 * i;
    const std::uint32_t alpha = p[3];
    std::uint32_t out = alpha << 24;
    // Premultiplies B, G and R by alpha, with rounding. Blue 200 at alpha 128 gives (25600 + 127)
    // / 255 = 100. Bytes B, G and R go to bits 0, 8 and 16.
    for (int c = 0; c < 3; ++c) out |= ((p[c] * alpha + 127) / 255) << (8 * c);
    picture.pixels[i] = out;
  }
  return picture;
}

Picture Scaled(const Picture& picture, int width, int height) {
  // A picture of the same size is returned as is. An empty source or a non-positive target yields
  // an empty Picture.
  if (picture.width == width && picture.height == height) return picture;
  if (picture.Empty() || width <= 0 || height <= 0) return Picture{};
  // Each target pixel averages the source pixels its area covers (premultiplied, so
  // transparent pixels lend no colour): a box filter, exact for the usual squeeze.
  Picture result{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))};
  // Source pixels per target pixel on each axis. Halving 100 rows to 50 gives sy = 2, so target
  // row y covers source rows 2y up to 2y + 2.
  const double sx = static_cast<double>(picture.width) / width;
  const double sy = static_cast<double>(picture.height) / height;
  for (int y = 0; y < height; ++y) {
    const double y0 = y * sy, y1 = (y + 1) * sy;
    for (int x = 0; x < width; ++x) {
      const double x0 = x * sx, x1 = (x + 1) * sx;
      double sum[4] = {0, 0, 0, 0}, area = 0;
      for (int v = static_cast<int>(y0); v < y1 && v < picture.height; ++v) {
        // The weight is how much source row v overlaps [y0, y1): full rows count 1, and the
        // partial rows at either end count less.
        const double wy = std::min<double>(v + 1, y1) - std::max<double>(v, y0);
        for (int u = static_cast<int>(x0); u < x1 && u < picture.width; ++u) {
          const double w = wy * (std::min<double>(u + 1, x1) - std::max<double>(u, x0));
          const std::uint32_t p = picture.At(u, v);
          for (int c = 0; c < 4; ++c) sum[c] += w * ((p >> (8 * c)) & 0xFF);
          area += w;
        }
      }
      std::uint32_t out = 0;
      for (int c = 0; c < 4; ++c) {
        // Divides by the area actually covered rather than by sx * sy, so pixels clipped at the
        // source's edge still average to full strength.
        const long value = area > 0 ? std::lround(sum[c] / area) : 0;
        out |= static_cast<std::uint32_t>(std::clamp(value, 0L, 255L)) << (8 * c);
      }
      result.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = out;
    }
  }
  return result;
}

Picture OverColour(const Picture& picture, std::uint32_t rgb) {
  Picture result = picture;
  for (std::uint32_t& p : result.pixels) {
    const std::uint32_t alpha = p >> 24;
    std::uint32_t out = 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
      const std::uint32_t top = (p >> (8 * c)) & 0xFF;
      const std::uint32_t ground = (rgb >> (8 * c)) & 0xFF;
      // Premultiplied "over": out = top + ground * (255 - alpha) / 255. Alpha 0 shows the ground
      // fully, alpha 255 shows only the picture, and min caps rounding at 255.
      out |= std::min<std::uint32_t>(255, top + (ground * (255 - alpha) + 127) / 255) << (8 * c);
    }
    p = out;
  }
  return result;
}

OwnedIcon MakeIcon(const Picture& picture) { return OwnedIcon(MakeIconOrCursor(picture, true, 0, 0)); }

OwnedCursor MakeCursor(const Picture& picture, int hotspot_x, int hotspot_y) {
  return OwnedCursor(MakeIconOrCursor(picture, false, hotspot_x, hotspot_y));
}

void DrawPicture(HDC dc, const Picture& picture, int x, int y) {
  if (picture.Empty()) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // Copies the pixels 1:1 with no alpha blending, so the picture must already be opaque, as
  // OverColour makes it.
  SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(picture.width), static_cast<DWORD>(picture.height), 0, 0, 0,
                    static_cast<UINT>(picture.height), picture.pixels.data(), &info, DIB_RGB_COLORS);
}

}  // namespace dazizud
