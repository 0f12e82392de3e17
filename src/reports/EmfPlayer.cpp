#include "reports/EmfPlayer.h"

#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <variant>
#include <vector>

#include "reports/ByteView.h"
#include "reports/EmfBitmap.h"
#include "reports/EmfRecords.h"
#include "reports/FontMapping.h"

namespace orv::reports {

namespace {

using namespace emr;

// Limits that keep damaged input from costing unbounded time or memory.
constexpr int kMaxSavedStates = 1024;
constexpr double kMaxFontPixels = 4096;  // on the target; larger texts are listed, not drawn
constexpr double kMaxCoordinate = 1e7;   // on the target
constexpr qint64 kMaxRegionCoordinate = 1 << 24;  // device pixels

QColor colorRef(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

bool finite(double v) { return std::isfinite(v) && std::abs(v) < 1e9; }

// Windows-1252 for EXTTEXTOUTA: Latin-1 except 0x80..0x9F.
QString fromCp1252(const uchar* s, int n)
{
    static const char16_t k80[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                     0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    QString out(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        out[i] = s[i] >= 0x80 && s[i] < 0xA0 ? QChar(k80[s[i] - 0x80]) : QChar(s[i]);
    return out;
}

struct PenObject {
    uint32_t style = 0;     // PS_* with end cap, join and type bits
    double width = 0;       // logical units; 0 = one device pixel
    QColor colour = Qt::black;
    bool extended = false;  // EXTCREATEPEN: style bits honoured at any width
};
struct BrushObject {
    uint32_t style = 0;     // BS_*
    QColor colour = Qt::white;
    uint32_t hatch = 0;
    QImage pattern;
};
struct FontObject {
    int height = 0, width = 0, escapement = 0, weight = 400;
    bool italic = false, underline = false, strikeOut = false;
    uint8_t pitchAndFamily = 0;
    QString face = QStringLiteral("System");
};
BrushObject stockBrush(uint32_t style, const QColor& colour)
{
    BrushObject b;
    b.style = style;
    b.colour = colour;
    return b;
}

using GdiObject = std::variant<std::monostate, PenObject, BrushObject, FontObject>;

struct DcState {
    int mapMode = 1;
    QPointF windowOrg, viewportOrg;
    QSizeF windowExt{1, 1}, viewportExt{1, 1};
    QTransform world;
    PenObject pen;
    BrushObject brush;
    FontObject font;
    QColor textColour = Qt::black, bkColour = Qt::white;
    int bkMode = 2;  // OPAQUE
    uint32_t textAlign = 0;
    Qt::FillRule fillRule = Qt::OddEvenFill;
    QPointF current;
    bool clipOn = false;
    QRegion clip;  // device pixels, as the metafile's regions are
};

class Playback {
public:
    Playback(const EmfHeader& header, QPainter* painter, const QRectF& devicePage, const QRectF& target, TextItems* texts)
        : m_painter(painter), m_texts(texts), m_target(target)
    {
        m_objects.resize(std::max<int>(1, header.nHandles));
        const bool metric = header.device.width() > 0 && header.device.height() > 0 && header.millimetres.width() > 0 &&
                            header.millimetres.height() > 0;
        m_pixelsPerMm = metric ? QPointF(double(header.device.width()) / header.millimetres.width(),
                                         double(header.device.height()) / header.millimetres.height())
                               : QPointF(96 / 25.4, 96 / 25.4);
        m_deviceToPage = QTransform::fromTranslate(-devicePage.left(), -devicePage.top());
        const double sx = devicePage.width() > 0 ? target.width() / devicePage.width() : 1;
        const double sy = devicePage.height() > 0 ? target.height() / devicePage.height() : 1;
        m_pageToTarget = QTransform(sx, 0, 0, sy, target.left(), target.top());
        m_deviceToTarget = m_deviceToPage * m_pageToTarget;
        m_targetScale = QPointF(sx, sy);
        m_state.font.weight = 700;  // the stock system font is bold
        updateTransform();
        if (m_painter) {
            m_painter->save();
            m_painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                                      QPainter::SmoothPixmapTransform);
            applyClip();
        }
    }
    ~Playback()
    {
        if (m_painter)
            m_painter->restore();
    }

    void record(uint32_t type, ByteView r, EmfPlayStats& stats);

private:
    // --- state and transforms
    void updateTransform();
    QTransform windowViewport() const;
    QPointF point(ByteView r, qint64 o) const { return QPointF(r.i32(o), r.i32(o + 4)); }
    QRectF rectl(ByteView r, qint64 o) const
    {
        return QRectF(QPointF(r.i32(o), r.i32(o + 4)), QPointF(r.i32(o + 8), r.i32(o + 12))).normalized();
    }
    bool sane() const { return m_transformOk; }

    // --- objects
    void store(uint32_t handle, GdiObject object, EmfPlayStats& stats);
    void select(uint32_t handle, EmfPlayStats& stats);
    QPen qpen() const;
    QBrush qbrush(const BrushObject& b) const;
    QBrush qbrush() const { return qbrush(m_state.brush); }

    // --- drawing
    bool prepare(bool usePen, bool useBrush);
    void strokeFill(const QPainterPath& path, bool usePen, bool useBrush);
    void polyRecord(ByteView r, bool small, int kind, EmfPlayStats& stats);
    void polyPolyRecord(ByteView r, bool small, bool closed, EmfPlayStats& stats);
    void arcRecord(uint32_t type, ByteView r);
    void bitmapRecord(uint32_t type, ByteView r, EmfPlayStats& stats);
    void patternFill(const QRectF& logical, uint32_t rop);
    void textRecord(ByteView r, bool wide, EmfPlayStats& stats);
    void drawText(const QPointF& ref, const QString& text, const QVector<double>& dx, const QRectF& clipRect);

    // --- clipping (device pixels)
    bool region(ByteView r, qint64 offset, uint32_t size, QRegion& out) const;
    QRegion deviceRegion(const QPainterPath& logical) const;
    void combineClip(const QRegion& area, int mode);
    void applyClip();

    QPainter* m_painter;
    TextItems* m_texts;
    QRectF m_target;
    QPointF m_pixelsPerMm;
    QTransform m_deviceToPage, m_pageToTarget, m_deviceToTarget;
    QPointF m_targetScale;
    QTransform m_logicalToDevice, m_logicalToTarget;
    bool m_transformOk = true;
    DcState m_state;
    std::vector<DcState> m_saved;
    std::vector<GdiObject> m_objects;
    bool m_inPath = false;
    QPainterPath m_path;  // logical units while a path is recorded
};

// ---------------------------------------------------------------- transforms

QTransform Playback::windowViewport() const
{
    const DcState& s = m_state;
    double sx = 1, sy = 1;
    const double mmX = m_pixelsPerMm.x(), mmY = m_pixelsPerMm.y();
    switch (s.mapMode) {
    case MM_LOMETRIC: sx = mmX / 10, sy = -mmY / 10; break;
    case MM_HIMETRIC: sx = mmX / 100, sy = -mmY / 100; break;
    case MM_LOENGLISH: sx = mmX * 0.254, sy = -mmY * 0.254; break;
    case MM_HIENGLISH: sx = mmX * 0.0254, sy = -mmY * 0.0254; break;
    case MM_TWIPS: sx = mmX * 25.4 / 1440, sy = -mmY * 25.4 / 1440; break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
        sx = s.viewportExt.width() / s.windowExt.width();
        sy = s.viewportExt.height() / s.windowExt.height();
        if (s.mapMode == MM_ISOTROPIC) {
            const double m = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
        break;
    default: break;
    }
    return QTransform::fromTranslate(-s.windowOrg.x(), -s.windowOrg.y()) * QTransform::fromScale(sx, sy) *
           QTransform::fromTranslate(s.viewportOrg.x(), s.viewportOrg.y());
}

void Playback::updateTransform()
{
    m_logicalToDevice = m_state.world * windowViewport();
    m_logicalToTarget = m_logicalToDevice * m_deviceToTarget;
    const QTransform& t = m_logicalToTarget;
    m_transformOk = finite(t.m11()) && finite(t.m12()) && finite(t.m21()) && finite(t.m22()) && finite(t.dx()) &&
                    finite(t.dy()) && std::abs(t.determinant()) > 1e-12;
}

// ---------------------------------------------------------------- objects

void Playback::store(uint32_t handle, GdiObject object, EmfPlayStats& stats)
{
    if (handle == 0 || handle >= 65536) {
        ++stats.malformed;
        return;
    }
    if (handle >= m_objects.size())
        m_objects.resize(handle + 1);
    m_objects[handle] = std::move(object);
}

void Playback::select(uint32_t handle, EmfPlayStats& stats)
{
    if (handle & 0x80000000u) {
        switch (handle & 0x7FFFFFFFu) {
        case 0: m_state.brush = stockBrush(0, Qt::white); break;
        case 1: m_state.brush = stockBrush(0, QColor(192, 192, 192)); break;
        case 2: m_state.brush = stockBrush(0, QColor(128, 128, 128)); break;
        case 3: m_state.brush = stockBrush(0, QColor(64, 64, 64)); break;
        case 4: m_state.brush = stockBrush(0, Qt::black); break;
        case 5: m_state.brush = stockBrush(1, Qt::white); break;  // NULL_BRUSH
        case 6: m_state.pen = {0, 0, Qt::white}; break;
        case 7: m_state.pen = {0, 0, Qt::black}; break;
        case 8: m_state.pen = {5, 0, Qt::black}; break;  // NULL_PEN
        case 0x0A: case 0x0B: case 0x10:  // fixed-pitch fonts
            m_state.font = FontObject();
            m_state.font.face = QStringLiteral("Courier New");
            m_state.font.height = 13;
            break;
        case 0x0C: case 0x0D: case 0x0E: case 0x11:
            m_state.font = FontObject();
            m_state.font.face = QStringLiteral("System");
            m_state.font.height = 16;
            m_state.font.weight = (handle & 0xFF) == 0x0D ? 700 : 400;
            break;
        default: break;  // palette, DC pen and brush: keep
        }
        return;
    }
    if (handle >= m_objects.size()) {
        ++stats.malformed;
        return;
    }
    const GdiObject& o = m_objects[handle];
    if (const auto* p = std::get_if<PenObject>(&o))
        m_state.pen = *p;
    else if (const auto* b = std::get_if<BrushObject>(&o))
        m_state.brush = *b;
    else if (const auto* f = std::get_if<FontObject>(&o))
        m_state.font = *f;
    else
        ++stats.malformed;
}

QPen Playback::qpen() const
{
    const PenObject& p = m_state.pen;
    const uint32_t style = p.style & 0xF;
    if (style == 5)
        return Qt::NoPen;
    QPen pen(p.colour);
    if (p.width <= 0 || (p.extended && !(p.style & 0x10000) && p.width <= 1)) {
        // One device pixel whatever the mapping.
        pen.setCosmetic(true);
        pen.setWidthF(std::max(m_targetScale.x(), m_targetScale.y()));
    } else {
        pen.setWidthF(p.width);
    }
    const bool dashes = p.extended || p.width <= 1;
    if (dashes) {
        switch (style) {
        case 1: pen.setStyle(Qt::DashLine); break;
        case 2: pen.setStyle(Qt::DotLine); break;
        case 3: pen.setStyle(Qt::DashDotLine); break;
        case 4: pen.setStyle(Qt::DashDotDotLine); break;
        default: break;
        }
    }
    switch (p.style & 0xF00) {
    case 0x100: pen.setCapStyle(Qt::SquareCap); break;
    case 0x200: pen.setCapStyle(Qt::FlatCap); break;
    default: pen.setCapStyle(Qt::RoundCap); break;
    }
    switch (p.style & 0xF000) {
    case 0x1000: pen.setJoinStyle(Qt::BevelJoin); break;
    case 0x2000: pen.setJoinStyle(Qt::MiterJoin); break;
    default: pen.setJoinStyle(Qt::RoundJoin); break;
    }
    return pen;
}

QBrush Playback::qbrush(const BrushObject& b) const
{
    switch (b.style) {
    case 1: return Qt::NoBrush;
    case 2: {
        static const Qt::BrushStyle kHatch[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        return QBrush(b.colour, b.hatch < 6 ? kHatch[b.hatch] : Qt::SolidPattern);
    }
    case 3: case 5: case 6:
        if (!b.pattern.isNull())
            return QBrush(b.pattern);
        return QBrush(b.colour);
    default: return QBrush(b.colour);
    }
}

// ---------------------------------------------------------------- drawing

bool Playback::prepare(bool usePen, bool useBrush)
{
    if (!m_painter || !sane())
        return false;
    m_painter->setTransform(m_logicalToTarget);
    m_painter->setPen(usePen ? qpen() : QPen(Qt::NoPen));
    m_painter->setBrush(useBrush ? qbrush() : QBrush(Qt::NoBrush));
    return true;
}

void Playback::strokeFill(const QPainterPath& path, bool usePen, bool useBrush)
{
    const QRectF box = m_logicalToTarget.mapRect(path.controlPointRect());
    if (!box.isValid() && !box.isNull())
        return;
    if (std::abs(box.left()) > kMaxCoordinate || std::abs(box.right()) > kMaxCoordinate ||
        std::abs(box.top()) > kMaxCoordinate || std::abs(box.bottom()) > kMaxCoordinate)
        return;  // nothing sensible to draw this far off the page
    if (!prepare(usePen, useBrush))
        return;
    m_painter->drawPath(path);
}

// kind: 0 polyline, 1 polygon, 2 polybezier, 3 polylineto, 4 polybezierto
void Playback::polyRecord(ByteView r, bool small, int kind, EmfPlayStats& stats)
{
    if (!r.has(0, 28)) {
        ++stats.malformed;
        return;
    }
    const uint32_t count = r.u32(24);
    const int pointSize = small ? 4 : 8;
    if (count > uint32_t((r.size - 28) / pointSize)) {
        ++stats.malformed;
        return;
    }
    QVarLengthArray<QPointF, 64> pts;
    pts.reserve(int(count));
    for (uint32_t i = 0; i < count; ++i) {
        const qint64 o = 28 + qint64(i) * pointSize;
        pts.append(small ? QPointF(r.i16(o), r.i16(o + 2)) : QPointF(r.i32(o), r.i32(o + 4)));
    }
    QPainterPath path;
    int start = 0;
    if (kind >= 3) {
        path.moveTo(m_state.current);
    } else {
        if (pts.isEmpty())
            return;
        path.moveTo(pts[0]);
        start = 1;
    }
    const bool bezier = kind == 2 || kind == 4;
    if (bezier) {
        for (int i = start; i + 2 < pts.size(); i += 3)
            path.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
    } else {
        for (int i = start; i < pts.size(); ++i)
            path.lineTo(pts[i]);
    }
    if (kind >= 3 && !pts.isEmpty())
        m_state.current = pts.last();
    if (kind == 1)
        path.closeSubpath();
    path.setFillRule(m_state.fillRule);
    if (m_inPath) {
        m_path.addPath(path);
        return;
    }
    strokeFill(path, true, kind == 1);
}

void Playback::polyPolyRecord(ByteView r, bool small, bool closed, EmfPlayStats& stats)
{
    if (!r.has(0, 32)) {
        ++stats.malformed;
        return;
    }
    const uint32_t polys = r.u32(24), total = r.u32(28);
    const int pointSize = small ? 4 : 8;
    if (polys > uint32_t((r.size - 32) / 4) || total > uint32_t((r.size - 32 - 4 * qint64(polys)) / pointSize)) {
        ++stats.malformed;
        return;
    }
    QPainterPath path;
    path.setFillRule(m_state.fillRule);
    qint64 next = 0;
    const qint64 pointsAt = 32 + 4 * qint64(polys);
    for (uint32_t p = 0; p < polys; ++p) {
        const uint32_t n = r.u32(32 + 4 * qint64(p));
        if (n > total - next) {
            ++stats.malformed;
            return;
        }
        for (uint32_t i = 0; i < n; ++i, ++next) {
            const qint64 o = pointsAt + next * pointSize;
            const QPointF pt = small ? QPointF(r.i16(o), r.i16(o + 2)) : QPointF(r.i32(o), r.i32(o + 4));
            if (i == 0)
                path.moveTo(pt);
            else
                path.lineTo(pt);
        }
        if (closed && n > 0)
            path.closeSubpath();
    }
    if (m_inPath) {
        m_path.addPath(path);
        return;
    }
    strokeFill(path, true, closed);
}

void Playback::arcRecord(uint32_t type, ByteView r)
{
    const QRectF box = rectl(r, 8);
    if (box.width() <= 0 || box.height() <= 0)
        return;
    const QPointF c = box.center();
    const auto angle = [&](const QPointF& p) {
        return std::atan2(-(p.y() - c.y()) / box.height(), (p.x() - c.x()) / box.width()) * 180 / M_PI;
    };
    const double a0 = angle(point(r, 24));
    double span = angle(point(r, 32)) - a0;
    if (span <= 0)
        span += 360;
    QPainterPath path;
    if (type == EMR_PIE) {
        path.moveTo(c);
        path.arcTo(box, a0, span);
        path.closeSubpath();
    } else {
        path.arcMoveTo(box, a0);
        path.arcTo(box, a0, span);
        if (type == EMR_CHORD)
            path.closeSubpath();
    }
    if (m_inPath) {
        m_path.addPath(path);
        return;
    }
    strokeFill(path, true, type != EMR_ARC);
}

void Playback::patternFill(const QRectF& logical, uint32_t rop)
{
    QBrush brush;
    switch (rop) {
    case ROP_BLACKNESS: brush = QBrush(Qt::black); break;
    case ROP_WHITENESS: brush = QBrush(Qt::white); break;
    case ROP_PATCOPY:
    case ROP_PATINVERT:
    case ROP_PATPAINT: brush = qbrush(); break;
    default: return;  // raster operations on the destination alone are not reproduced
    }
    if (!m_painter || !sane() || brush.style() == Qt::NoBrush)
        return;
    m_painter->setTransform(m_logicalToTarget);
    m_painter->fillRect(logical, brush);
}

void Playback::bitmapRecord(uint32_t type, ByteView r, EmfPlayStats& stats)
{
    QRectF dest, source;
    uint32_t rop = ROP_SRCCOPY, offBmi = 0, cbBmi = 0, offBits = 0, cbBits = 0;
    switch (type) {
    case EMR_BITBLT:
    case EMR_STRETCHBLT: {
        const qint64 need = type == EMR_BITBLT ? 100 : 108;
        if (!r.has(0, need)) {
            ++stats.malformed;
            return;
        }
        dest = QRectF(r.i32(24), r.i32(28), r.i32(32), r.i32(36));
        rop = r.u32(40);
        offBmi = r.u32(84), cbBmi = r.u32(88), offBits = r.u32(92), cbBits = r.u32(96);
        source = QRectF(r.i32(44), r.i32(48), type == EMR_BITBLT ? dest.width() : r.i32(100),
                        type == EMR_BITBLT ? dest.height() : r.i32(104));
        if (cbBmi == 0) {
            patternFill(dest.normalized(), rop);
            return;
        }
        break;
    }
    case EMR_STRETCHDIBITS:
        if (!r.has(0, 80)) {
            ++stats.malformed;
            return;
        }
        source = QRectF(r.i32(32), r.i32(36), r.i32(40), r.i32(44));
        offBmi = r.u32(48), cbBmi = r.u32(52), offBits = r.u32(56), cbBits = r.u32(60);
        rop = r.u32(68);
        dest = QRectF(r.i32(24), r.i32(28), r.i32(72), r.i32(76));
        break;
    case EMR_SETDIBITSTODEVICE:
        if (!r.has(0, 76)) {
            ++stats.malformed;
            return;
        }
        source = QRectF(r.i32(32), r.i32(36), r.i32(40), r.i32(44));
        dest = QRectF(r.i32(24), r.i32(28), r.i32(40), r.i32(44));
        offBmi = r.u32(48), cbBmi = r.u32(52), offBits = r.u32(56), cbBits = r.u32(60);
        break;
    default: return;
    }
    QImage image = decodeDib(r, offBmi, cbBmi, offBits, cbBits);
    if (image.isNull()) {
        ++stats.malformed;
        return;
    }
    if (!m_painter || !sane() || rop == ROP_NOP)
        return;
    // Mirrored destinations (negative extents) flip the picture.
    const bool flipX = dest.width() < 0, flipY = dest.height() < 0;
    if (flipX || flipY)
        image = image.mirrored(flipX, flipY);
    dest = dest.normalized();
    source = source.normalized().intersected(QRectF(image.rect()));
    if (source.isEmpty())
        source = image.rect();
    if (rop == ROP_NOTSRCCOPY)
        image.invertPixels();
    m_painter->setTransform(m_logicalToTarget);
    const QPainter::CompositionMode mode = m_painter->compositionMode();
    if (rop == ROP_SRCAND)
        m_painter->setCompositionMode(QPainter::CompositionMode_Multiply);
    else if (rop == ROP_SRCPAINT)
        m_painter->setCompositionMode(QPainter::CompositionMode_Lighten);
    // Enlarged pictures keep their pixels sharp, as the writer's printer shows them.
    const QRectF onTarget = m_logicalToTarget.mapRect(dest);
    const bool enlarged = onTarget.width() > source.width() * 1.01 || onTarget.height() > source.height() * 1.01;
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, !enlarged);
    m_painter->drawImage(dest, image, source);
    m_painter->setCompositionMode(mode);
}

// ---------------------------------------------------------------- text

void Playback::textRecord(ByteView r, bool wide, EmfPlayStats& stats)
{
    if (!r.has(0, 76)) {
        ++stats.malformed;
        return;
    }
    const QPointF ref = point(r, 36);
    const uint32_t n = r.u32(44), offString = r.u32(48), options = r.u32(52), offDx = r.u32(72);
    const QRectF rect = rectl(r, 56);
    const qint64 bytes = qint64(n) * (wide ? 2 : 1);
    if (!r.has(offString, bytes) && n > 0) {
        ++stats.malformed;
        return;
    }
    if (options & ETO_OPAQUE && m_painter && sane() && !rect.isEmpty()) {
        m_painter->setTransform(m_logicalToTarget);
        m_painter->fillRect(rect, m_state.bkColour);
    }
    if (n == 0 || (options & ETO_GLYPH_INDEX))
        return;  // glyph numbers of another font cannot be drawn with ours
    QString text;
    if (wide) {
        text.resize(int(n));
        for (uint32_t i = 0; i < n; ++i)
            text[int(i)] = QChar(r.u16(offString + 2 * qint64(i)));
    } else {
        text = fromCp1252(r.data + offString, int(n));
    }
    QVector<double> dx;
    const int step = options & ETO_PDY ? 2 : 1;
    if (offDx != 0 && r.has(offDx, qint64(n) * 4 * step)) {
        dx.resize(int(n));
        for (uint32_t i = 0; i < n; ++i)
            dx[int(i)] = r.i32(offDx + qint64(i) * 4 * step);
    }
    drawText(ref, text, dx, (options & ETO_CLIPPED) ? rect : QRectF());
}

void Playback::drawText(const QPointF& refLogical, const QString& text, const QVector<double>& dx,
                        const QRectF& clipRect)
{
    if (!sane())
        return;
    const DcState& s = m_state;
    const FontObject& f = s.font;
    const bool updateCp = s.textAlign & TA_UPDATECP;
    const QPointF refDevice = m_logicalToDevice.map(updateCp ? s.current : refLogical);
    const QPointF refPage = m_deviceToPage.map(refDevice);
    // Lengths of the logical unit vectors on the page.
    const QPointF o = m_logicalToDevice.map(QPointF(0, 0));
    const double ux = QLineF(o, m_logicalToDevice.map(QPointF(1, 0))).length();
    const double uy = QLineF(o, m_logicalToDevice.map(QPointF(0, 1))).length();

    const QString family = installedFamily(f.face, f.pitchAndFamily);
    const int weight = f.weight <= 0 ? 400 : f.weight;
    const QRawFont base = rawFont(family, weight, f.italic, 64);
    if (!base.isValid())
        return;
    double emPage;
    if (f.height < 0)
        emPage = -double(f.height) * uy;
    else if (f.height > 0)  // cell height: ascent + descent
        emPage = f.height * uy * 64 / std::max(1.0, base.ascent() + base.descent());
    else
        emPage = 16;
    if (!(emPage > 0) || !std::isfinite(emPage))
        return;
    const double sy = m_targetScale.y(), sx = m_targetScale.x();
    const double emTarget = emPage * sy;
    const bool drawable = emTarget >= 0.05 && emTarget <= kMaxFontPixels;
    const QRawFont font = drawable ? rawFont(family, weight, f.italic, emTarget) : base;
    const double fontScale = drawable ? 1.0 / sy : emPage / 64;  // font pixels to page pixels
    const double ascent = font.ascent() * fontScale, descent = font.descent() * fontScale;

    QList<quint32> glyphs = font.glyphIndexesForString(text);
    const bool oneToOne = glyphs.size() == text.size();
    // Advances in page pixels, one per UTF-16 unit.
    QVector<double> advance(text.size());
    if (!dx.isEmpty()) {
        for (int i = 0; i < text.size(); ++i)
            advance[i] = dx[i] * ux;
    } else if (oneToOne) {
        const QList<QPointF> adv = font.advancesForGlyphIndexes(glyphs);
        for (int i = 0; i < text.size() && i < adv.size(); ++i)
            advance[i] = adv[i].x() * fontScale;
    } else {
        for (int i = 0; i < text.size(); ++i)
            advance[i] = text[i].isLowSurrogate() ? 0 : emPage * 0.5;
    }
    double width = 0;
    for (const double a : advance)
        width += a;

    double left = refPage.x();
    if ((s.textAlign & TA_CENTER) == TA_CENTER)
        left -= width / 2;
    else if (s.textAlign & TA_RIGHT)
        left -= width;
    double baseline = refPage.y();
    if ((s.textAlign & TA_BASELINE) == TA_BASELINE)
        ;
    else if (s.textAlign & TA_BOTTOM)
        baseline -= descent;
    else
        baseline += ascent;
    if (updateCp) {
        const double endX = (s.textAlign & TA_RIGHT) && !((s.textAlign & TA_CENTER) == TA_CENTER) ? left : left + width;
        bool invertible = false;
        const QTransform back = (m_logicalToDevice * m_deviceToPage).inverted(&invertible);
        if (invertible)
            m_state.current = back.map(QPointF(endX, refPage.y()));
    }
    const QRectF box(left, baseline - ascent, width, ascent + descent);

    if (m_texts) {
        TextItem item;
        item.text = text;
        item.position = box.topLeft();
        item.bounds = box;
        item.fontFamily = f.face;
        item.pixelSize = emPage;
        item.bold = weight >= 600;
        item.italic = f.italic;
        m_texts->append(item);
    }
    if (!m_painter || !drawable)
        return;
    const QRectF boxTarget = m_pageToTarget.mapRect(box);
    if (std::abs(boxTarget.left()) > kMaxCoordinate || std::abs(boxTarget.top()) > kMaxCoordinate ||
        boxTarget.width() > kMaxCoordinate)
        return;
    if (s.bkMode == 2) {
        m_painter->setTransform(QTransform());
        m_painter->fillRect(boxTarget, s.bkColour);
    }
    if (!clipRect.isEmpty()) {
        m_painter->save();
        m_painter->setTransform(m_logicalToTarget);
        m_painter->setClipRect(clipRect, Qt::IntersectClip);
    }

    // Glyphs in a frame at the reference point, rotated by the escapement.
    QVector<quint32> ids;
    QVector<QPointF> positions;
    ids.reserve(text.size());
    positions.reserve(text.size());
    double x = (left - refPage.x()) * sx;
    const double y = (baseline - refPage.y()) * sy;
    if (oneToOne) {
        for (int i = 0; i < text.size(); ++i) {
            if (text[i].unicode() >= 0x20 && glyphs[i] != 0) {
                ids.append(glyphs[i]);
                positions.append(QPointF(x, y));
            }
            x += advance[i] * sx;
        }
    } else {
        for (int i = 0; i < text.size();) {
            const int len = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
            const QList<quint32> g = font.glyphIndexesForString(text.mid(i, len));
            if (!g.isEmpty() && g[0] != 0 && text[i].unicode() >= 0x20) {
                ids.append(g[0]);
                positions.append(QPointF(x, y));
            }
            for (int k = 0; k < len; ++k)
                x += advance[i + k] * sx;
            i += len;
        }
    }
    if (!ids.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(font);
        run.setGlyphIndexes(QList<quint32>(ids.begin(), ids.end()));
        run.setPositions(QList<QPointF>(positions.begin(), positions.end()));
        run.setUnderline(f.underline);
        run.setStrikeOut(f.strikeOut);
        QTransform t = QTransform::fromTranslate(m_pageToTarget.map(refPage).x(), m_pageToTarget.map(refPage).y());
        if (f.escapement != 0)
            t.rotate(-f.escapement / 10.0);
        m_painter->setTransform(t);
        m_painter->setPen(s.textColour);
        m_painter->drawGlyphRun(QPointF(0, 0), run);
    }
    if (!clipRect.isEmpty())
        m_painter->restore();
}

// ---------------------------------------------------------------- clipping

bool Playback::region(ByteView r, qint64 offset, uint32_t size, QRegion& out) const
{
    // RGNDATAHEADER (32 bytes), then nCount rectangles in device pixels.
    if (size < 32 || !r.has(offset, size))
        return false;
    const uint32_t count = r.u32(offset + 8);
    if (count > (size - 32) / 16)
        return false;
    QVector<QRect> rects;
    rects.reserve(int(count));
    for (uint32_t i = 0; i < count; ++i) {
        const qint64 o = offset + 32 + 16 * qint64(i);
        // Kept well inside int so that the rectangle's own arithmetic cannot overflow.
        const auto c = [&](qint64 at) { return int(std::clamp<qint64>(r.i32(at), -kMaxRegionCoordinate, kMaxRegionCoordinate)); };
        const QRect q(QPoint(c(o), c(o + 4)), QPoint(c(o + 8) - 1, c(o + 12) - 1));
        if (q.isValid())
            rects.append(q);
    }
    out = QRegion();
    out.setRects(rects.constData(), int(rects.size()));
    return true;
}

QRegion Playback::deviceRegion(const QPainterPath& logical) const
{
    const QPolygonF polygon = m_logicalToDevice.map(logical).toFillPolygon();
    QPolygon points;
    points.reserve(polygon.size());
    for (const QPointF& p : polygon)
        points.append(QPoint(int(std::clamp<double>(std::round(p.x()), -kMaxRegionCoordinate, kMaxRegionCoordinate)),
                             int(std::clamp<double>(std::round(p.y()), -kMaxRegionCoordinate, kMaxRegionCoordinate))));
    return QRegion(points, logical.fillRule());
}

void Playback::combineClip(const QRegion& area, int mode)
{
    DcState& s = m_state;
    // Without a clip the whole device is visible; the page stands for it.
    const QRegion current = s.clipOn ? s.clip
                                     : QRegion(m_deviceToTarget.inverted().mapRect(m_target).toAlignedRect());
    switch (mode) {
    case RGN_AND: s.clip = current.intersected(area); break;
    case RGN_OR: s.clip = current.united(area); break;
    case RGN_XOR: s.clip = current.xored(area); break;
    case RGN_DIFF: s.clip = current.subtracted(area); break;
    case RGN_COPY: s.clip = area; break;
    default: return;
    }
    s.clipOn = true;
    applyClip();
}

void Playback::applyClip()
{
    if (!m_painter)
        return;
    m_painter->setTransform(QTransform());
    m_painter->setClipRect(m_target);
    if (m_state.clipOn) {
        // The region's rectangles scaled onto the target.
        QVector<QRect> rects;
        rects.reserve(m_state.clip.rectCount());
        for (const QRect& r : m_state.clip)
            rects.append(m_deviceToTarget.mapRect(QRectF(r)).toAlignedRect());
        QRegion onTarget;
        onTarget.setRects(rects.constData(), int(rects.size()));
        m_painter->setClipRegion(onTarget, Qt::IntersectClip);
    }
}

// ---------------------------------------------------------------- dispatch

void Playback::record(uint32_t type, ByteView r, EmfPlayStats& stats)
{
    const auto need = [&](qint64 n) {
        if (r.has(0, n))
            return true;
        ++stats.malformed;
        return false;
    };
    DcState& s = m_state;
    switch (type) {
    case EMR_HEADER:
    case EMR_EOF:
    case EMR_SETROP2:
    case EMR_SETSTRETCHBLTMODE:
    case EMR_GDICOMMENT:
    case EMR_SETMITERLIMIT:
    case EMR_SETBRUSHORGEX:
    case EMR_SETICMMODE:
    case EMR_SETLAYOUT:
    case EMR_SETMAPPERFLAGS:
    case EMR_SETARCDIRECTION:
    case EMR_SELECTPALETTE:
    case EMR_CREATEPALETTE:
    case EMR_REALIZEPALETTE:
    case EMR_SETMETARGN:
        break;  // no effect on the drawing as played here

    // --- state
    case EMR_SETMAPMODE:
        if (need(12) && r.u32(8) >= 1 && r.u32(8) <= 8) {
            s.mapMode = int(r.u32(8));
            updateTransform();
        }
        break;
    case EMR_SETWINDOWEXTEX:
    case EMR_SETVIEWPORTEXTEX:
        if (need(16) && r.i32(8) != 0 && r.i32(12) != 0) {
            (type == EMR_SETWINDOWEXTEX ? s.windowExt : s.viewportExt) = QSizeF(r.i32(8), r.i32(12));
            updateTransform();
        }
        break;
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTORGEX:
        if (need(16)) {
            (type == EMR_SETWINDOWORGEX ? s.windowOrg : s.viewportOrg) = point(r, 8);
            updateTransform();
        }
        break;
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX:
        if (need(24) && r.i32(12) != 0 && r.i32(20) != 0 && r.i32(8) != 0 && r.i32(16) != 0) {
            QSizeF& ext = type == EMR_SCALEWINDOWEXTEX ? s.windowExt : s.viewportExt;
            ext = QSizeF(ext.width() * r.i32(8) / r.i32(12), ext.height() * r.i32(16) / r.i32(20));
            if (ext.width() == 0 || ext.height() == 0)
                ext = QSizeF(1, 1);
            updateTransform();
        }
        break;
    case EMR_SETWORLDTRANSFORM:
    case EMR_MODIFYWORLDTRANSFORM: {
        if (!need(type == EMR_SETWORLDTRANSFORM ? 32 : 36))
            break;
        const QTransform x(r.f32(8), r.f32(12), r.f32(16), r.f32(20), r.f32(24), r.f32(28));
        const bool ok = finite(x.m11()) && finite(x.m12()) && finite(x.m21()) && finite(x.m22()) && finite(x.dx()) &&
                        finite(x.dy());
        const uint32_t mode = type == EMR_SETWORLDTRANSFORM ? MWT_SET : r.u32(32);
        if (mode == MWT_IDENTITY)
            s.world = QTransform();
        else if (!ok)
            ++stats.malformed;
        else if (mode == MWT_LEFTMULTIPLY)
            s.world = x * s.world;
        else if (mode == MWT_RIGHTMULTIPLY)
            s.world = s.world * x;
        else if (mode == MWT_SET)
            s.world = x;
        updateTransform();
        break;
    }
    case EMR_SAVEDC:
        if (m_saved.size() < kMaxSavedStates)
            m_saved.push_back(s);
        break;
    case EMR_RESTOREDC: {
        if (!need(12))
            break;
        const int32_t n = r.i32(8);
        const qint64 size = qint64(m_saved.size());
        const qint64 index = n < 0 ? size + n : qint64(n) - 1;
        if (index < 0 || index >= size) {
            ++stats.malformed;
            break;
        }
        m_state = m_saved[size_t(index)];
        m_saved.resize(size_t(index));
        updateTransform();
        applyClip();
        break;
    }
    case EMR_SETTEXTCOLOR:
        if (need(12))
            s.textColour = colorRef(r.u32(8));
        break;
    case EMR_SETBKCOLOR:
        if (need(12))
            s.bkColour = colorRef(r.u32(8));
        break;
    case EMR_SETBKMODE:
        if (need(12))
            s.bkMode = int(r.u32(8));
        break;
    case EMR_SETTEXTALIGN:
        if (need(12))
            s.textAlign = r.u32(8);
        break;
    case EMR_SETPOLYFILLMODE:
        if (need(12))
            s.fillRule = r.u32(8) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
        break;

    // --- objects
    case EMR_CREATEPEN:
        if (need(28)) {
            PenObject p;
            p.style = r.u32(12);
            p.width = std::max(0, r.i32(16));
            p.colour = colorRef(r.u32(24));
            store(r.u32(8), p, stats);
        }
        break;
    case EMR_EXTCREATEPEN:
        if (need(48)) {
            PenObject p;
            p.style = r.u32(28);
            p.width = r.u32(32) > 1000000 ? 0 : r.u32(32);
            p.colour = colorRef(r.u32(40));
            p.extended = true;
            if (r.u32(36) == 1)  // hollow brush: nothing drawn
                p.style = (p.style & ~0xFu) | 5;
            store(r.u32(8), p, stats);
        }
        break;
    case EMR_CREATEBRUSHINDIRECT:
        if (need(24)) {
            BrushObject b;
            b.style = r.u32(12);
            b.colour = colorRef(r.u32(16));
            b.hatch = r.u32(20);
            store(r.u32(8), b, stats);
        }
        break;
    case EMR_CREATEDIBPATTERNBRUSHPT:
    case EMR_CREATEMONOBRUSH:
        if (need(32)) {
            BrushObject b;
            b.style = 5;
            b.colour = s.textColour;
            b.pattern = decodeDib(r, r.u32(16), r.u32(20), r.u32(24), r.u32(28));
            store(r.u32(8), b, stats);
        }
        break;
    case EMR_EXTCREATEFONTINDIRECTW:
        if (need(40)) {
            FontObject f;
            f.height = r.i32(12);
            f.width = r.i32(16);
            f.escapement = r.i32(20);
            f.weight = r.i32(28);
            f.italic = r.u8(32);
            f.underline = r.u8(33);
            f.strikeOut = r.u8(34);
            f.pitchAndFamily = r.u8(39);
            f.face.clear();
            for (qint64 o = 40; o + 2 <= std::min<qint64>(r.size, 104) && r.u16(o); o += 2)
                f.face += QChar(r.u16(o));
            if (std::abs(qint64(f.height)) > 1000000)
                f.height = 0;
            store(r.u32(8), f, stats);
        }
        break;
    case EMR_SELECTOBJECT:
        if (need(12))
            select(r.u32(8), stats);
        break;
    case EMR_DELETEOBJECT:
        if (need(12)) {
            const uint32_t h = r.u32(8);
            if (h < m_objects.size())
                m_objects[h] = std::monostate();
            else
                ++stats.malformed;
        }
        break;

    // --- lines and shapes
    case EMR_MOVETOEX:
        if (need(16)) {
            s.current = point(r, 8);
            if (m_inPath)
                m_path.moveTo(s.current);
        }
        break;
    case EMR_LINETO:
        if (need(16)) {
            const QPointF to = point(r, 8);
            if (m_inPath) {
                if (m_path.elementCount() == 0)
                    m_path.moveTo(s.current);
                m_path.lineTo(to);
            } else {
                QPainterPath path(s.current);
                path.lineTo(to);
                strokeFill(path, true, false);
            }
            s.current = to;
        }
        break;
    case EMR_POLYLINE16: polyRecord(r, true, 0, stats); break;
    case EMR_POLYGON16: polyRecord(r, true, 1, stats); break;
    case EMR_POLYBEZIER16: polyRecord(r, true, 2, stats); break;
    case EMR_POLYLINETO16: polyRecord(r, true, 3, stats); break;
    case EMR_POLYBEZIERTO16: polyRecord(r, true, 4, stats); break;
    case EMR_POLYLINE: polyRecord(r, false, 0, stats); break;
    case EMR_POLYGON: polyRecord(r, false, 1, stats); break;
    case EMR_POLYBEZIER: polyRecord(r, false, 2, stats); break;
    case EMR_POLYLINETO: polyRecord(r, false, 3, stats); break;
    case EMR_POLYBEZIERTO: polyRecord(r, false, 4, stats); break;
    case EMR_POLYPOLYLINE16: polyPolyRecord(r, true, false, stats); break;
    case EMR_POLYPOLYGON16: polyPolyRecord(r, true, true, stats); break;
    case EMR_POLYPOLYLINE: polyPolyRecord(r, false, false, stats); break;
    case EMR_POLYPOLYGON: polyPolyRecord(r, false, true, stats); break;
    case EMR_RECTANGLE:
    case EMR_ELLIPSE:
        if (need(24)) {
            QPainterPath path;
            if (type == EMR_RECTANGLE)
                path.addRect(rectl(r, 8));
            else
                path.addEllipse(rectl(r, 8));
            if (m_inPath)
                m_path.addPath(path);
            else
                strokeFill(path, true, true);
        }
        break;
    case EMR_ROUNDRECT:
        if (need(32)) {
            QPainterPath path;
            path.addRoundedRect(rectl(r, 8), std::abs(r.i32(24)) / 2.0, std::abs(r.i32(28)) / 2.0);
            if (m_inPath)
                m_path.addPath(path);
            else
                strokeFill(path, true, true);
        }
        break;
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
        if (need(40))
            arcRecord(type, r);
        break;

    // --- paths
    case EMR_BEGINPATH:
        m_inPath = true;
        m_path = QPainterPath();
        m_path.setFillRule(s.fillRule);
        break;
    case EMR_ENDPATH: m_inPath = false; break;
    case EMR_ABORTPATH:
        m_inPath = false;
        m_path = QPainterPath();
        break;
    case EMR_CLOSEFIGURE:
        if (m_inPath)
            m_path.closeSubpath();
        break;
    case EMR_FILLPATH:
    case EMR_STROKEPATH:
    case EMR_STROKEANDFILLPATH:
        m_inPath = false;
        m_path.setFillRule(s.fillRule);
        strokeFill(m_path, type != EMR_FILLPATH, type != EMR_STROKEPATH);
        m_path = QPainterPath();
        break;
    case EMR_SELECTCLIPPATH:
        if (need(12) && sane()) {
            m_inPath = false;
            combineClip(deviceRegion(m_path), int(r.u32(8)));
            m_path = QPainterPath();
        }
        break;

    // --- fills and bitmaps
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
    case EMR_STRETCHDIBITS:
    case EMR_SETDIBITSTODEVICE:
        bitmapRecord(type, r, stats);
        break;
    case EMR_FILLRGN:
    case EMR_PAINTRGN: {
        const qint64 at = type == EMR_FILLRGN ? 32 : 28;
        if (!need(at))
            break;
        QRegion area;
        if (!region(r, at, r.u32(24), area)) {
            ++stats.malformed;
            break;
        }
        QBrush brush = qbrush();
        if (type == EMR_FILLRGN) {
            const uint32_t h = r.u32(28);
            if (h & 0x80000000u) {
                const DcState keep = s;
                select(h, stats);
                brush = qbrush();
                m_state = keep;
            } else if (h < m_objects.size() && std::holds_alternative<BrushObject>(m_objects[h])) {
                brush = qbrush(std::get<BrushObject>(m_objects[h]));
            }
        }
        if (m_painter) {
            m_painter->setTransform(m_deviceToTarget);
            for (const QRect& rect : area)
                m_painter->fillRect(rect, brush);
        }
        break;
    }

    // --- text
    case EMR_EXTTEXTOUTW: textRecord(r, true, stats); break;
    case EMR_EXTTEXTOUTA: textRecord(r, false, stats); break;

    // --- clipping
    case EMR_EXTSELECTCLIPRGN: {
        if (!need(16))
            break;
        const uint32_t size = r.u32(8), mode = r.u32(12);
        if (size == 0) {
            if (mode == RGN_COPY) {
                s.clipOn = false;
                s.clip = QRegion();
                applyClip();
            }
            break;
        }
        QRegion area;
        if (region(r, 16, size, area))
            combineClip(area, int(mode));
        else
            ++stats.malformed;
        break;
    }
    case EMR_INTERSECTCLIPRECT:
    case EMR_EXCLUDECLIPRECT:
        if (need(24) && sane()) {
            QPainterPath area;
            area.addRect(rectl(r, 8));
            combineClip(deviceRegion(area), type == EMR_INTERSECTCLIPRECT ? RGN_AND : RGN_DIFF);
        }
        break;
    case EMR_OFFSETCLIPRGN:
        if (need(16) && s.clipOn) {
            const QPointF d = m_logicalToDevice.map(point(r, 8)) - m_logicalToDevice.map(QPointF(0, 0));
            if (std::abs(d.x()) < kMaxRegionCoordinate && std::abs(d.y()) < kMaxRegionCoordinate)
                s.clip.translate(int(std::round(d.x())), int(std::round(d.y())));
            applyClip();
        }
        break;

    default: ++stats.unknown; break;
    }
}

}  // namespace

EmfPlayer::EmfPlayer(const QByteArray& emf) : m_emf(emf)
{
    m_valid = readEmfHeader({reinterpret_cast<const uchar*>(m_emf.constData()), m_emf.size()}, m_header, m_error);
}

EmfPlayStats EmfPlayer::play(QPainter* painter, const QRectF& devicePage, const QRectF& target, TextItems* texts) const
{
    EmfPlayStats stats;
    if (!m_valid)
        return stats;
    const ByteView all{reinterpret_cast<const uchar*>(m_emf.constData()),
                       std::min<qint64>(m_emf.size(), m_header.nBytes)};
    Playback playback(m_header, painter, devicePage, painter ? target : QRectF(QPointF(0, 0), devicePage.size()), texts);
    qint64 pos = 0;
    while (all.has(pos, 8)) {
        const uint32_t type = all.u32(pos), size = all.u32(pos + 4);
        if (size < 8 || size % 4 || !all.has(pos, size)) {
            ++stats.malformed;
            break;  // the rest cannot be found again
        }
        ++stats.records;
        if (type == EMR_EOF) {
            stats.complete = true;
            break;
        }
        playback.record(type, all.mid(pos, size), stats);
        pos += size;
    }
    return stats;
}

}  // namespace orv::reports
