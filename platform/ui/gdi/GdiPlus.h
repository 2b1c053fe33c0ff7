#pragma once

// Pictures as classes (namespace Gdiplus) and flat calls the player uses:
// PNG pictures decoded from a stream, drawn onto a DC at their pixel size,
// through a 5 x 5 colour matrix, or under a world transform (the rotated
// needle). The pixels of a picture are NOT premultiplied; drawing
// premultiplies them once on the way to the DC. A picture's DPI is ignored:
// it always draws one image pixel per device pixel.
// UI thread only.

#include <cairo.h>

#include <memory>

#include "platform/ui/WinTypes.h"
#include "platform/ui/image/PngDecoder.h"
#include "platform/ui/resources/Stream.h"

namespace Gdiplus {

enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    NotImplemented = 6,
    WrongState = 8,
    UnknownImageFormat = 13,
    GdiplusNotInitialized = 18,
};

using REAL = float;
using INT = int;
using PixelFormat = INT;
inline constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
inline constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;

enum Unit { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2 };
enum MatrixOrder { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };
enum ColorMatrixFlags { ColorMatrixFlagsDefault = 0, ColorMatrixFlagsSkipGrays = 1, ColorMatrixFlagsAltGray = 2 };
enum ColorAdjustType { ColorAdjustTypeDefault = 0, ColorAdjustTypeBitmap = 1 };

struct Point {
    INT X = 0;
    INT Y = 0;
};
struct PointF {
    REAL X = 0;
    REAL Y = 0;
};
struct Rect {
    INT X = 0;
    INT Y = 0;
    INT Width = 0;
    INT Height = 0;
};

// Row-vector convention: [r g b a 1] x m gives the new colour, each
// component from 0 to 1; the last row adds constants.
struct ColorMatrix {
    REAL m[5][5] = {};
};

class ImageAttributes {
public:
    Status SetColorMatrix(const ColorMatrix* matrix, ColorMatrixFlags flags = ColorMatrixFlagsDefault,
                          ColorAdjustType type = ColorAdjustTypeDefault);
    Status ClearColorMatrix(ColorAdjustType type = ColorAdjustTypeDefault);
    const ColorMatrix* Matrix() const { return m_hasMatrix ? &m_matrix : nullptr; }

private:
    bool m_hasMatrix = false;
    ColorMatrix m_matrix;
};

// An affine transform: x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
class Matrix {
public:
    Matrix() = default;
    Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
    Status Translate(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    // Degrees, clockwise on screen (y grows downwards).
    Status Rotate(REAL angle, MatrixOrder order = MatrixOrderPrepend);
    Status Scale(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status Multiply(const Matrix* other, MatrixOrder order = MatrixOrderPrepend);
    Status Reset();
    // Integer points are rounded to the nearest pixel.
    Status TransformPoints(Point* points, INT count = 1) const;
    Status TransformPoints(PointF* points, INT count = 1) const;
    cairo_matrix_t ToCairo() const { return m_m; }

private:
    cairo_matrix_t m_m{1, 0, 0, 1, 0, 0};
};

class Image {
public:
    // Decodes the whole stream now (PNG); a failure leaves a 0 x 0 image
    // whose last status says why. Null only when allocation fails.
    static Image* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
    explicit Image(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    UINT GetWidth() const;
    UINT GetHeight() const;
    PixelFormat GetPixelFormat() const;
    // Returns the status of the last call and clears it to Ok.
    Status GetLastStatus();

    // The layer's own access to the decoded, unpremultiplied pixels.
    const ostrel::ui::image::DecodedImage& Pixels() const { return m_image; }
    // The pixels premultiplied as a cairo surface, made once; null when empty.
    cairo_surface_t* PremultipliedSurface();

protected:
    Image() = default;
    void Load(IStream* stream);

    ostrel::ui::image::DecodedImage m_image;
    Status m_lastStatus = Ok;
    cairo_surface_t* m_surface = nullptr;
};

class Bitmap : public Image {
public:
    static Bitmap* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
    explicit Bitmap(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
};

class Graphics {
public:
    static Graphics* FromHDC(HDC dc);
    explicit Graphics(HDC dc);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // At (x, y), one image pixel per device pixel.
    Status DrawImage(Image* image, INT x, INT y);
    // Scaled into (x, y, width, height).
    Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
    // The source rectangle of the image into the destination rectangle,
    // through the attributes' colour matrix when one is set.
    Status DrawImage(Image* image, const Rect& destination, INT srcX, INT srcY, INT srcWidth, INT srcHeight,
                     Unit srcUnit, const ImageAttributes* attributes = nullptr);
    // Into the parallelogram of three points: the image's upper-left,
    // upper-right and lower-left corners.
    Status DrawImage(Image* image, const Point* points, INT count);

    Status SetTransform(const Matrix* matrix);
    Status ResetTransform();
    Status GetLastStatus();

private:
    Status Draw(Image* image, const cairo_matrix_t& imageToUser, const Rect& source,
                const ImageAttributes* attributes);

    HDC m_dc = nullptr;
    Matrix m_world;
    Status m_lastStatus = Ok;
};

// The flat interface, over the classes above.
using GpImage = Image;
using GpBitmap = Bitmap;
using GpGraphics = Graphics;
using GpImageAttributes = ImageAttributes;
using GpStatus = Status;
using GpUnit = Unit;
using DrawImageAbort = BOOL (*)(void*);

GpStatus GdipCreateFromHDC(HDC dc, GpGraphics** graphics);
GpStatus GdipDeleteGraphics(GpGraphics* graphics);
GpStatus GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap);
GpStatus GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y);
GpStatus GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dstX, REAL dstY, REAL dstWidth,
                               REAL dstHeight, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight, GpUnit srcUnit,
                               const GpImageAttributes* attributes, DrawImageAbort callback, void* callbackData);
GpStatus GdipCreateImageAttributes(GpImageAttributes** attributes);
GpStatus GdipDisposeImageAttributes(GpImageAttributes* attributes);
GpStatus GdipSetImageAttributesColorMatrix(GpImageAttributes* attributes, ColorAdjustType type, BOOL enable,
                                           const ColorMatrix* colorMatrix, const ColorMatrix* grayMatrix,
                                           ColorMatrixFlags flags);

}  // namespace Gdiplus
