/*
 * Decodes PNG pictures from streams and draws them onto a DC through cairo. An Image or Bitmap
 * reads the whole stream into memory and decodes it into unpremultiplied pixels, keeping a status
 * that GetLastStatus returns and clears. Every DrawImage form builds an image-to-user cairo matrix
 * and hands it to Draw, which stacks it under the world Matrix, clips to the source rectangle and
 * paints a premultiplied surface. That surface is the Image's cached one, or a temporary one made
 * for each draw when the ImageAttributes hold a colour matrix. The Gdip functions are thin
 * wrappers that check pointers and report failed allocations as OutOfMemory.
 */
#include "platform/ui/gdi/GdiPlus.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "platform/ui/gdi/GdiObjects.h"

// cairo's ARGB32 surfaces hold native-endian words, so the shifts below line up with the decoder's
// B, G, R, A bytes only on little-endian hosts.
static_assert(std::endian::native == std::endian::little, "pixels are 0xAARRGGBB words stored as B, G, R, A");

namespace Gdiplus {
namespace {

// Largest stream a picture is read from; the skin's pictures are far smaller.
constexpr uint64_t kMaxStreamBytes = 64ull * 1024 * 1024;
constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

// Scales each colour channel by alpha/255, rounded to the nearest value: with alpha 128, a channel
// of 255 becomes (255*128+127)/255 = 128. Opaque and fully transparent pixels take shortcuts that
// give the same result as the formula.
uint32_t Premultiply(uint32_t p) {
    const uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (scale((p >> 16) & 0xFF) << 16) | (scale((p >> 8) & 0xFF) << 8) | scale(p & 0xFF);
}

// Treats the pixel as the row vector [r g b a 1] scaled to 0..1. Each output channel c is the sum
// over r of in[r] * m[r][c], clamped to 0..1 and rounded back to 0..255. For example, an identity
// matrix with m[3][3] = 0.5 turns alpha 255 into 0.5, which rounds to 128, and leaves the colours
// as they were.
uint32_t ApplyMatrix(uint32_t p, const ColorMatrix& cm) {
    const double in[5] = {((p >> 16) & 0xFF) / 255.0, ((p >> 8) & 0xFF) / 255.0, (p & 0xFF) / 255.0,
                          (p >> 24) / 255.0, 1.0};
    uint32_t outChannels[4];
    for (int c = 0; c < 4; ++c) {
        double v = 0;
        for (int r = 0; r < 5; ++r) v += in[r] * cm.m[r][c];
        v = std::clamp(v, 0.0, 1.0);
        outChannels[c] = static_cast<uint32_t>(std::lround(v * 255.0));
    }
    return (outChannels[3] << 24) | (outChannels[0] << 16) | (outChannels[1] << 8) | outChannels[2];
}

// A premultiplied ARGB32 surface of a block of unpremultiplied pixels.
cairo_surface_t* MakeSurface(const ostrel::ui::image::DecodedImage& img, const ColorMatrix* matrix) {
    // An empty picture, such as one whose decoding failed, gets no surface; callers treat null as
    // nothing to draw.
    if (img.width <= 0 || img.height <= 0) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width, img.height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    // cairo needs a flush before its data is written directly and mark_dirty afterwards, so that
    // any cached copy of the surface is refreshed.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    // The stride can be wider than width * 4, so each destination row is addressed by stride,
    // while source rows lie width words apart.
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < img.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        const uint32_t* src = img.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(img.width);
        // The colour matrix, when given, works on unpremultiplied values and premultiplying comes
        // last, so an alpha change made by the matrix also scales the colours.
        for (int x = 0; x < img.width; ++x) row[x] = Premultiply(matrix ? ApplyMatrix(src[x], *matrix) : src[x]);
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// Besides unit scale and no rotation, the offsets must be whole numbers: x0 = 10 passes, while
// 10.5 fails and is drawn with bilinear filtering.
bool IsPixelExact(const cairo_matrix_t& m) {
    return m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && m.x0 == std::floor(m.x0) && m.y0 == std::floor(m.y0);
}

}  // namespace

// Keeps a copy, so the caller's ColorMatrix need not outlive the attributes; the flags and the
// adjust type are accepted and not used.
Status ImageAttributes::SetColorMatrix(const ColorMatrix* matrix, ColorMatrixFlags, ColorAdjustType) {
    if (!matrix) return InvalidParameter;
    m_matrix = *matrix;
    m_hasMatrix = true;
    return Ok;
}

// Only drops the flag: the old values stay stored, but Matrix() returns null from now on.
Status ImageAttributes::ClearColorMatrix(ColorAdjustType) {
    m_hasMatrix = false;
    return Ok;
}

Matrix::Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) {
    cairo_matrix_init(&m_m, m11, m12, m21, m22, dx, dy);
}

Status Matrix::Multiply(const Matrix* other, MatrixOrder order) {
    if (!other) return InvalidParameter;
    // Prepend: the other transform applies first. cairo_matrix_multiply(r, a, b)
    // applies a first, then b.
    cairo_matrix_t result;
    if (order == MatrixOrderPrepend) cairo_matrix_multiply(&result, &other->m_m, &m_m);
    else cairo_matrix_multiply(&result, &m_m, &other->m_m);
    m_m = result;
    return Ok;
}

// Each builder makes the elementary matrix and combines it through Multiply, so with the default
// Prepend order the new step acts on points before the existing transform does.
Status Matrix::Translate(REAL dx, REAL dy, MatrixOrder order) {
    Matrix t(1, 0, 0, 1, dx, dy);
    return Multiply(&t, order);
}

// Builds (cos, sin, -sin, cos) from the angle in radians. At 90 degrees m11 and m22 are about 0,
// m12 = 1 and m21 = -1, so x' = -y and y' = x, and the point (1, 0) moves to (0, 1), one step down
// the screen.
Status Matrix::Rotate(REAL angle, MatrixOrder order) {
    const double r = angle * kDegreesToRadians;
    const auto c = static_cast<REAL>(std::cos(r));
    const auto s = static_cast<REAL>(std::sin(r));
    Matrix t(c, s, -s, c, 0, 0);
    return Multiply(&t, order);
}

Status Matrix::Scale(REAL sx, REAL sy, MatrixOrder order) {
    Matrix t(sx, 0, 0, sy, 0, 0);
    return Multiply(&t, order);
}

Status Matrix::Reset() {
    cairo_matrix_init_identity(&m_m);
    return Ok;
}

// lround takes halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3. A count of 0 changes
// nothing and returns Ok.
Status Matrix::TransformPoints(Point* points, INT count) const {
    if (!points || count < 0) return InvalidParameter;
    for (INT i = 0; i < count; ++i) {
        double x = points[i].X, y = points[i].Y;
        cairo_matrix_transform_point(&m_m, &x, &y);
        points[i].X = static_cast<INT>(std::lround(x));
        points[i].Y = static_cast<INT>(std::lround(y));
    }
    return Ok;
}

Status Matrix::TransformPoints(PointF* points, INT count) const {
    if (!points || count < 0) return InvalidParameter;
    for (INT i = 0; i < count; ++i) {
        double x = points[i].X, y = points[i].Y;
        cairo_matrix_transform_point(&m_m, &x, &y);
        points[i].X = static_cast<REAL>(x);
        points[i].Y = static_cast<REAL>(y);
    }
    return Ok;
}

// The colour-management flag is ignored; Load records its outcome in m_lastStatus instead of
// failing the construction.
Image::Image(IStream* stream, BOOL) { Load(stream); }

Image::~Image() {
    if (m_surface) cairo_surface_destroy(m_surface);
}

// Reads the whole stream into memory before decoding. An empty stream reports UnknownImageFormat,
// and one above 64 MiB reports OutOfMemory without being read. Seeking to offset 0 lets a stream
// whose position has already moved be read from its start. A failed seek, a failed read or a short
// read gives GenericError, and on these early failures m_image keeps its default 0 x 0.
void Image::Load(IStream* stream) {
    if (!stream) {
        m_lastStatus = InvalidParameter;
        return;
    }
    const uint64_t size = stream->Size();
    if (size == 0 || size > kMaxStreamBytes) {
        m_lastStatus = size == 0 ? UnknownImageFormat : OutOfMemory;
        return;
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    ULONG read = 0;
    if (stream->Seek(0, STREAM_SEEK_SET, nullptr) < 0 ||
        stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read) < 0 || read != bytes.size()) {
        m_lastStatus = GenericError;
        return;
    }
    m_lastStatus = ostrel::ui::image::DecodePng(bytes.data(), bytes.size(), m_image) ? Ok : UnknownImageFormat;
}

Image* Image::FromStream(IStream* stream, BOOL useEmbeddedColorManagement) {
    // Nothrow new turns an allocation failure into null instead of an exception; a failed decode
    // still yields an object whose GetLastStatus says why.
    return new (std::nothrow) Image(stream, useEmbeddedColorManagement);
}

UINT Image::GetWidth() const { return static_cast<UINT>(m_image.width); }
UINT Image::GetHeight() const { return static_cast<UINT>(m_image.height); }
// Reports 32bpp ARGB only when the decoded file carried alpha; the stored pixels are 32-bit words
// either way.
PixelFormat Image::GetPixelFormat() const { return m_image.hasAlpha ? PixelFormat32bppARGB : PixelFormat24bppRGB; }

// Reading the status clears it, so a second call returns Ok; HandOverDecoded relies on reading it
// exactly once.
Status Image::GetLastStatus() { return std::exchange(m_lastStatus, Ok); }

// Built on the first call and cached until the Image is destroyed; the Image owns the surface, so
// callers must not destroy it. An empty image leaves m_surface null, so each call tries again and
// returns null.
cairo_surface_t* Image::PremultipliedSurface() {
    if (!m_surface) m_surface = MakeSurface(m_image, nullptr);
    return m_surface;
}

Bitmap::Bitmap(IStream* stream, BOOL) { Load(stream); }

Bitmap* Bitmap::FromStream(IStream* stream, BOOL useEmbeddedColorManagement) {
    return new (std::nothrow) Bitmap(stream, useEmbeddedColorManagement);
}

Graphics* Graphics::FromHDC(HDC dc) { return new (std::nothrow) Graphics(dc); }

// The handle is kept even when it is unknown. Draw looks it up again on every call, so a DC
// released later makes drawing fail with InvalidParameter instead of being used.
Graphics::Graphics(HDC dc) : m_dc(dc) {
    if (!ostrel::ui::gdi::FindDC(dc)) m_lastStatus = InvalidParameter;
}

Graphics::~Graphics() = default;

Status Graphics::GetLastStatus() { return std::exchange(m_lastStatus, Ok); }

// Applies the world transform first and imageToUser second, so a point in image pixels goes to
// user space and then through the world transform. Every path stores the returned status in
// m_lastStatus.
Status Graphics::Draw(Image* image, const cairo_matrix_t& imageToUser, const Rect& source,
                      const ImageAttributes* attributes) {
    using namespace ostrel::ui::gdi;
    if (!image) return m_lastStatus = InvalidParameter;
    DeviceContext* dc = FindDC(m_dc);
    if (!dc) return m_lastStatus = InvalidParameter;
    const ColorMatrix* matrix = attributes ? attributes->Matrix() : nullptr;
    cairo_surface_t* own = nullptr;
    cairo_surface_t* surface = nullptr;
    // A colour matrix needs a fresh surface for each draw, because the cached one holds the
    // unaltered colours. That surface is owned here and destroyed at the end, while the cached one
    // belongs to the Image.
    if (matrix) surface = own = MakeSurface(image->Pixels(), matrix);
    else surface = image->PremultipliedSurface();
    if (!surface) return m_lastStatus = Ok;  // an empty picture draws nothing
    cairo_t* cr = CreateCairo(*dc);
    if (cr) {
        const cairo_matrix_t world = m_world.ToCairo();
        cairo_transform(cr, &world);
        cairo_transform(cr, &imageToUser);
        // The rectangle is added after both transforms, so its coordinates are image pixels:
        // Rect{5, 0, 10, 10} keeps only image columns 5 to 14.
        cairo_rectangle(cr, source.X, source.Y, source.Width, source.Height);
        cairo_clip(cr);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_pattern_t* pattern = cairo_get_source(cr);
        // An unscaled, unrotated picture lands pixel for pixel; anything else is filtered.
        cairo_matrix_t total;
        // Reads back the context's full user-to-device matrix, including anything CreateCairo set,
        // so the filter choice sees the transform the pixels actually go through.
        cairo_get_matrix(cr, &total);
        cairo_pattern_set_filter(pattern, IsPixelExact(total) ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
        // PAD repeats the edge pixels beyond the surface, so bilinear sampling at the picture's
        // border does not blend with transparent black.
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    if (own) cairo_surface_destroy(own);
    return m_lastStatus = Ok;
}

// The whole image is translated to (x, y) with no colour matrix; under an identity world transform
// this takes the nearest-filter path.
Status Graphics::DrawImage(Image* image, INT x, INT y) {
    if (!image) return m_lastStatus = InvalidParameter;
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, x, y);
    return Draw(image, m, Rect{0, 0, static_cast<INT>(image->GetWidth()), static_cast<INT>(image->GetHeight())},
                nullptr);
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height) {
    if (!image) return m_lastStatus = InvalidParameter;
    return DrawImage(image, Rect{x, y, width, height}, 0, 0, static_cast<INT>(image->GetWidth()),
                     static_cast<INT>(image->GetHeight()), UnitPixel, nullptr);
}

// Zero-sized requests succeed without drawing. A negative destination size is passed on as a
// negative scale, which mirrors the picture.
Status Graphics::DrawImage(Image* image, const Rect& destination, INT srcX, INT srcY, INT srcWidth, INT srcHeight,
                           Unit srcUnit, const ImageAttributes* attributes) {
    if (!image || srcUnit != UnitPixel) return m_lastStatus = InvalidParameter;
    if (srcWidth <= 0 || srcHeight <= 0 || destination.Width == 0 || destination.Height == 0)
        return m_lastStatus = Ok;
    // The matrix is built so that image point (srcX, srcY) lands on (destination.X,
    // destination.Y). For source (5, 0, 20, 10) drawn into (100, 50, 40, 20), the scale is 2 by 2,
    // image (5, 0) goes to (100, 50) and image (25, 10) goes to (140, 70).
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, destination.X, destination.Y);
    cairo_matrix_scale(&m, static_cast<double>(destination.Width) / srcWidth,
                       static_cast<double>(destination.Height) / srcHeight);
    cairo_matrix_translate(&m, -srcX, -srcY);
    return Draw(image, m, Rect{srcX, srcY, srcWidth, srcHeight}, attributes);
}

// The three points fix an affine map: its x axis is (points[1] - points[0]) / width, its y axis is
// (points[2] - points[0]) / height and its offset is points[0]. For a 100 x 50 image, the points
// (0, 0), (200, 0), (0, 100) give a scale of 2 by 2, while (10, 10), (10, 110), (-40, 10) give a
// quarter turn.
Status Graphics::DrawImage(Image* image, const Point* points, INT count) {
    if (!image || !points || count != 3) return m_lastStatus = InvalidParameter;
    const double w = image->GetWidth(), h = image->GetHeight();
    if (w <= 0 || h <= 0) return m_lastStatus = Ok;
    cairo_matrix_t m;
    cairo_matrix_init(&m, (points[1].X - points[0].X) / w, (points[1].Y - points[0].Y) / w,
                      (points[2].X - points[0].X) / h, (points[2].Y - points[0].Y) / h, points[0].X, points[0].Y);
    // Inverting serves only as a test here: collinear points give a singular matrix. When the test
    // succeeds, the second invert restores the matrix that Draw needs.
    if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) return m_lastStatus = Ok;  // a flat parallelogram
    cairo_matrix_invert(&m);
    return Draw(image, m, Rect{0, 0, static_cast<INT>(w), static_cast<INT>(h)}, nullptr);
}

// Copies the matrix, so later changes to the caller's Matrix do not affect drawing; the copy
// applies to every following draw until it is replaced or reset.
Status Graphics::SetTransform(const Matrix* matrix) {
    if (!matrix) return m_lastStatus = InvalidParameter;
    m_world = *matrix;
    return m_lastStatus = Ok;
}

Status Graphics::ResetTransform() {
    m_world.Reset();
    return m_lastStatus = Ok;
}

// Clears the output first so that no failure leaves an old pointer behind, and checks the DC
// before allocating so that it never hands out a Graphics that starts with an error status.
GpStatus GdipCreateFromHDC(HDC dc, GpGraphics** graphics) {
    if (!graphics) return InvalidParameter;
    *graphics = nullptr;
    if (!ostrel::ui::gdi::FindDC(dc)) return InvalidParameter;
    *graphics = Graphics::FromHDC(dc);
    return *graphics ? Ok : OutOfMemory;
}

// Deleting null does nothing, so a null handle also returns Ok.
GpStatus GdipDeleteGraphics(GpGraphics* graphics) {
    delete graphics;
    return Ok;
}

namespace {

// Hands the caller what was decoded from a stream. One whose decoding failed
// is deleted and its status returned, so the caller never holds a broken one.
template <class T>
GpStatus HandOverDecoded(T* decoded, T** out) {
    *out = decoded;
    if (!decoded) return OutOfMemory;
    // GetLastStatus also resets the status to Ok, so a bitmap that is handed over starts clean.
    const Status status = decoded->GetLastStatus();
    if (status != Ok) {
        delete decoded;
        *out = nullptr;
    }
    return status;
}

}  // namespace

// A null stream still builds a Bitmap, whose InvalidParameter status makes HandOverDecoded delete
// it and return that status.
GpStatus GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap) {
    if (!bitmap) return InvalidParameter;
    return HandOverDecoded(Bitmap::FromStream(stream), bitmap);
}

GpStatus GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y) {
    if (!graphics) return InvalidParameter;
    return graphics->DrawImage(image, x, y);
}

GpStatus GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dstX, REAL dstY, REAL dstWidth,
                               REAL dstHeight, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight, GpUnit srcUnit,
                               const GpImageAttributes* attributes, DrawImageAbort, void*) {
    if (!graphics) return InvalidParameter;
    // Coordinates are rounded to whole pixels, so 10.5 becomes 11 and 10.4 becomes 10; the abort
    // callback and its data are never called or read.
    auto i = [](REAL v) { return static_cast<INT>(std::lround(v)); };
    return graphics->DrawImage(image, Rect{i(dstX), i(dstY), i(dstWidth), i(dstHeight)}, i(srcX), i(srcY),
                               i(srcWidth), i(srcHeight), srcUnit, attributes);
}

GpStatus GdipCreateImageAttributes(GpImageAttributes** attributes) {
    if (!attributes) return InvalidParameter;
    *attributes = new (std::nothrow) ImageAttributes;
    return *attributes ? Ok : OutOfMemory;
}

GpStatus GdipDisposeImageAttributes(GpImageAttributes* attributes) {
    delete attributes;
    return Ok;
}

// Disabling clears any matrix, whatever matrix is passed in. The gray matrix is ignored, and the
// flags and type reach SetColorMatrix, which does not use them. Enabling with a null colour matrix
// gives InvalidParameter.
GpStatus GdipSetImageAttributesColorMatrix(GpImageAttributes* attributes, ColorAdjustType type, BOOL enable,
                                           const ColorMatrix* colorMatrix, const ColorMatrix*,
                                           ColorMatrixFlags flags) {
    if (!attributes) return InvalidParameter;
    if (!enable) return attributes->ClearColorMatrix(type);
    return attributes->SetColorMatrix(colorMatrix, flags, type);
}

}  // namespace Gdiplus
