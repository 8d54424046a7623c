/*
 * Draws five brand pictures with QPainter, encodes them as PNG, JPEG, GIF and WebP, and describes
 * them in a JSON manifest. generate() walks the name table, and for each name encodeFile() picks a
 * drawing and an encoder; the resulting bytes are saved and then hashed from memory for the
 * manifest entry. The GIF container and the animated WebP container are assembled byte by byte
 * here, with Qt supplying the still WebP encodings. The drawings share no mutable state, and their
 * random details come from generators with fixed seeds, so repeated runs draw the same shapes.
 * manifestOf() and manifestEntryFor() build the same entries for other content, and toJson()
 * writes them in a fixed key order.
 */
#include "media_fixtures.h"

#include <array>
#include <optional>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QtMath>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Pairs the served file name with the path the manifest reports as original_path. encodeFile()
// refers to the table rows by index, so reordering or inserting rows attaches names to different
// drawings.
struct GeneratedFile {
    QLatin1StringView name;
    QLatin1StringView originalPath;
};

// The master names its brand media by its own paths; the served name differs on purpose, so a client
// that confuses the two shows up in tests.
constexpr std::array generatedFiles{
    GeneratedFile{"korva_logo.png"_L1, "media/brand/logo.png"_L1},
    GeneratedFile{"slide_smash_burger.jpg"_L1, "media/brand/slides/smash_burger.jpg"_L1},
    GeneratedFile{"slide_tacos.jpg"_L1, "media/brand/slides/tacos.jpg"_L1},
    GeneratedFile{"promo_loop.gif"_L1, "media/brand/promos/loop.gif"_L1},
    GeneratedFile{"promo_clip.webp"_L1, "media/brand/promos/clip.webp"_L1},
};

const QColor emerald(0x10, 0xB9, 0x81);
const QColor emeraldLight(0x6E, 0xE7, 0xB7);
const QColor emeraldDeep(0x04, 0x78, 0x57);
const QColor amber(0xF5, 0x9E, 0x0B);

// The slides use absolute pixel coordinates laid out for 1280x720, so changing stillSize crops or
// leaves space instead of scaling. The GIF and WebP sizes can change freely in that respect,
// because drawPromoFrame() works in fractions of its size.
constexpr QSize stillSize(1280, 720);
constexpr QSize gifSize(320, 180);
constexpr QSize webpSize(640, 360);

// Names outside the table, such as files in a folder given by the user, fall back to the brand
// folder: "menu.png" becomes "media/brand/menu.png".
QString originalPathFor(const QString &name)
{
    for (const GeneratedFile &file : generatedFiles) {
        if (file.name == name)
            return file.originalPath;
    }
    return "media/brand/"_L1 + name;
}

// Expects the raw digest bytes, not hex text, and a size that matches the bytes that were hashed.
// QJsonObject sorts its keys, so the insertion order here does not reach the output; toJson()
// restores the announced order.
QJsonObject manifestEntry(const QString &name, const QByteArray &sha256, qint64 size)
{
    QJsonObject entry;
    entry.insert("filename"_L1, name);
    entry.insert("sha256"_L1, QString::fromLatin1(sha256.toHex()));
    entry.insert("size_bytes"_L1, size);
    // Percent-encoding keeps a name within one path segment: "a b.png" becomes
    // "/api/media/a%20b.png", and a "#" or "?" in a name cannot cut the URL short.
    entry.insert("relative_url"_L1, "/api/media/"_L1 + QString::fromLatin1(QUrl::toPercentEncoding(name)));
    entry.insert("original_path"_L1, originalPathFor(name));
    return entry;
}

// ---- Drawing --------------------------------------------------------------------------------------

QImage drawLogo()
{
    QImage image(512, 512, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, and the rounded tile leaves a margin and corners
    // uncovered, so they must be cleared to transparent first.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF tile(32, 32, 448, 448);
    QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
    fill.setColorAt(0, emerald);
    fill.setColorAt(1, QColor(0x05, 0x96, 0x69));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(tile, 96, 96);

    p.setPen(QPen(QColor(255, 255, 255, 70), 10));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(tile.adjusted(28, 28, -28, -28), 72, 72);

    // A "K" whose upper arm ends in fork tines.
    const QPointF armEnd(314, 172);
    QPainterPath mark;
    // Two subpaths: the upright stem, then one line from the arm's end through the joint at (208,
    // 262) to the foot of the leg. Stroking them as one path gives the joint a round join.
    mark.moveTo(190, 146);
    mark.lineTo(190, 366);
    mark.moveTo(armEnd);
    mark.lineTo(208, 262);
    mark.lineTo(330, 366);
    p.strokePath(mark, QPen(Qt::white, 52, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tines;
    // The tines are built at the origin pointing up (negative y), so that a single transform can
    // place them on the slanted arm.
    for (const qreal x : {-22.0, 0.0, 22.0}) {
        tines.moveTo(x, 0);
        tines.lineTo(x, -62);
    }
    QTransform alongArm;
    alongArm.translate(armEnd.x(), armEnd.y());
    // The arm runs from (208, 262) to (314, 172), which is atan2(-90, 106), about -40 degrees. The
    // tines already point to -90 degrees, so adding 90 gives a turn of about 50 degrees.
    // QTransform applies the rotation to the points before the translation, so the tines turn
    // about their own base.
    alongArm.rotate(qRadiansToDegrees(qAtan2(armEnd.y() - 262, armEnd.x() - 208)) + 90);
    p.strokePath(alongArm.map(tines), QPen(Qt::white, 14, Qt::SolidLine, Qt::RoundCap));
    return image;
}

/// Headline, sub-line and price pill as shapes: no fonts, so a QCoreApplication is enough.
void drawCaptionBlock(QPainter &p, QPointF origin, qreal titleWidth)
{
    // The painter's pen and brush are left changed on return (no pen, emerald brush), so a caller
    // that draws afterwards must set its own.
    p.setPen(Qt::NoPen);
    p.setBrush(emerald);
    p.drawRoundedRect(QRectF(origin, QSizeF(14, 220)), 7, 7);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawRoundedRect(QRectF(origin + QPointF(44, 12), QSizeF(titleWidth, 54)), 14, 14);
    p.setBrush(QColor(255, 255, 255, 140));
    p.drawRoundedRect(QRectF(origin + QPointF(44, 88), QSizeF(titleWidth * 0.75, 28)), 10, 10);
    p.setBrush(emerald);
    p.drawRoundedRect(QRectF(origin + QPointF(44, 150), QSizeF(160, 56)), 28, 28);
}

// Paints from back to front: background, shadow, then the burger from the lower bun upwards. Each
// layer overlaps the one below it, so the order of the blocks decides which edges are hidden.
QImage drawBurgerSlide()
{
    // JPEG carries no alpha, so an opaque format is enough. The background gradient covers the
    // whole image, which is why no fill() comes first.
    QImage image(stillSize, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QRadialGradient background(QPointF(860, 380), 760);
    background.setColorAt(0, QColor(0x4A, 0x23, 0x12));
    background.setColorAt(0.55, QColor(0x24, 0x12, 0x0C));
    background.setColorAt(1, QColor(0x0B, 0x0B, 0x0F));
    p.fillRect(image.rect(), background);
    drawCaptionBlock(p, QPointF(96, 250), 340);

    p.setPen(Qt::NoPen);
    QRadialGradient shadow(QPointF(860, 560), 300);
    shadow.setColorAt(0, QColor(0, 0, 0, 170));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.setBrush(shadow);
    p.drawEllipse(QPointF(860, 560), 320, 60);

    QLinearGradient bunBottom(0, 470, 0, 540);
    bunBottom.setColorAt(0, QColor(0xD9, 0x9A, 0x4E));
    bunBottom.setColorAt(1, QColor(0xA8, 0x67, 0x2A));
    p.setBrush(bunBottom);
    p.drawRoundedRect(QRectF(660, 470, 400, 70), 30, 30);

    QLinearGradient patty(0, 410, 0, 484);
    patty.setColorAt(0, QColor(0x5A, 0x33, 0x20));
    patty.setColorAt(1, QColor(0x2E, 0x17, 0x0D));
    p.setBrush(patty);
    p.drawRoundedRect(QRectF(640, 410, 440, 74), 36, 36);

    // Cheese melting over the patty edge.
    QPainterPath cheese;
    cheese.moveTo(630, 392);
    cheese.lineTo(1090, 392);
    cheese.lineTo(1090, 414);
    // Walks the lower cheese edge from right to left in six drips 76 pixels apart. The tips
    // alternate between y 446 and y 432; the last drip starts from x 710 and ends at x 654, short
    // of the left edge at 630.
    for (int i = 0; i < 6; ++i) {
        const qreal right = 1090 - i * 76;
        cheese.lineTo(right - 20, 414);
        cheese.lineTo(right - 38, 446 - (i % 2) * 14);
        cheese.lineTo(right - 56, 414);
    }
    cheese.lineTo(630, 414);
    cheese.closeSubpath();
    p.setBrush(QColor(0xF6, 0xB9, 0x3B));
    p.drawPath(cheese);

    p.setBrush(QColor(0xD9, 0x44, 0x36));
    p.drawRoundedRect(QRectF(652, 368, 416, 28), 14, 14);

    QPainterPath lettuce;
    lettuce.moveTo(624, 372);
    // Twelve scallops of 40 pixels run from x 624 to x 1104. The control point at y 396 pulls a
    // curve down to y 384 at its middle, halfway between the control point and the end points.
    for (int i = 0; i < 12; ++i) {
        const qreal x = 624 + i * 40;
        lettuce.quadTo(x + 20, 396, x + 40, 372);
    }
    lettuce.lineTo(1100, 352);
    lettuce.lineTo(624, 352);
    lettuce.closeSubpath();
    QLinearGradient leaf(0, 350, 0, 396);
    leaf.setColorAt(0, QColor(0x6C, 0xC2, 0x4A));
    leaf.setColorAt(1, QColor(0x2E, 0x7D, 0x32));
    p.setBrush(leaf);
    p.drawPath(lettuce);

    QPainterPath bunTop;
    bunTop.moveTo(640, 362);
    // With both control points at y 150 the dome peaks at y 203 (a quarter of 362 plus three
    // quarters of 150). The sesame seeds start at y 230 and the steam at y 190, so they depend on
    // this height.
    bunTop.cubicTo(640, 150, 1080, 150, 1080, 362);
    bunTop.closeSubpath();
    QRadialGradient crust(QPointF(800, 230), 320);
    crust.setColorAt(0, QColor(0xF6, 0xC2, 0x72));
    crust.setColorAt(0.6, QColor(0xD3, 0x8A, 0x3E));
    crust.setColorAt(1, QColor(0x9C, 0x5A, 0x22));
    p.setBrush(crust);
    p.drawPath(bunTop);

    // The fixed seed makes the scatter repeatable. The x, y and rotation values are drawn in turn
    // from one sequence, so adding or reordering a draw moves the seeds that follow.
    QRandomGenerator seeds(20240611);
    p.setBrush(QColor(0xFF, 0xF1, 0xD6));
    for (int i = 0; i < 26; ++i) {
        const qreal x = 700 + seeds.bounded(320.0);
        const qreal y = 230 + seeds.bounded(90.0);
        // Saving and restoring per seed keeps the translation and rotation from accumulating over
        // the loop.
        p.save();
        p.translate(x, y);
        p.rotate(seeds.bounded(180.0));
        p.drawEllipse(QPointF(0, 0), 9, 4.5);
        p.restore();
    }

    // Steam.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 50), 8, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        QPainterPath steam;
        const qreal x = 790 + i * 70;
        steam.moveTo(x, 190);
        steam.cubicTo(x - 30, 150, x + 30, 130, x, 90);
        p.drawPath(steam);
    }
    return image;
}

// Draws in local coordinates with the open edge of the shell along y = 0, then restores the
// painter. The generator is passed by reference, so successive tacos continue one sequence and get
// different fillings; changing the number of draws here also changes the tacos drawn later.
void drawTaco(QPainter &p, QPointF centre, qreal radius, qreal angle, QRandomGenerator &rng)
{
    p.save();
    p.translate(centre);
    p.rotate(angle);
    p.setPen(Qt::NoPen);

    const std::array<QColor, 5> filling{QColor(0x7A, 0x3E, 0x1E), QColor(0x5C, 0xB8, 0x3A),
                                        QColor(0xE0, 0x3E, 0x36), QColor(0xF4, 0xF1, 0xE8),
                                        QColor(0x2F, 0x9E, 0x44)};
    // Cycles through the five colours, eight pieces of each. Their centres lie between 0.22 radius
    // above the edge and 0.03 radius below it, and the shell painted afterwards covers the lower
    // parts so the filling seems to stick out.
    for (int i = 0; i < 40; ++i) {
        p.setBrush(filling.at(std::size_t(i) % filling.size()));
        const qreal x = -radius * 0.9 + rng.bounded(radius * 1.8);
        const qreal y = -radius * 0.22 + rng.bounded(radius * 0.25);
        p.drawEllipse(QPointF(x, y), radius * 0.09, radius * 0.07);
    }

    QPainterPath shell;
    shell.moveTo(-radius, 0);
    // Qt counts arc angles counter-clockwise from three o'clock, so starting at 180 and sweeping
    // 180 passes through six o'clock and gives the lower half of the circle.
    shell.arcTo(QRectF(-radius, -radius, 2 * radius, 2 * radius), 180, 180);
    shell.closeSubpath();
    QLinearGradient corn(0, 0, 0, radius);
    corn.setColorAt(0, QColor(0xF7, 0xCB, 0x5E));
    corn.setColorAt(1, QColor(0xC9, 0x83, 0x2A));
    p.setBrush(corn);
    p.drawPath(shell);

    p.setBrush(QColor(0xA8, 0x64, 0x1E, 120));
    for (int i = 0; i < 14; ++i) {
        // Angles from 200 to 340 degrees have a negative sine, and the minus sign below turns that
        // into a positive y, so the toasted spots fall inside the lower half disc.
        const qreal a = qDegreesToRadians(200.0 + rng.bounded(140.0));
        const qreal r = radius * (0.3 + rng.bounded(0.6));
        p.drawEllipse(QPointF(r * qCos(a), -r * qSin(a)), radius * 0.035, radius * 0.03);
    }
    p.restore();
}

QImage drawTacoSlide()
{
    QImage image(stillSize, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient background(0, 0, 1280, 720);
    background.setColorAt(0, QColor(0x0F, 0x17, 0x2A));
    background.setColorAt(1, QColor(0x1E, 0x1B, 0x4B));
    p.fillRect(image.rect(), background);
    QRadialGradient glow(QPointF(420, 420), 520);
    glow.setColorAt(0, QColor(0xF5, 0x9E, 0x0B, 90));
    glow.setColorAt(1, QColor(0xF5, 0x9E, 0x0B, 0));
    p.fillRect(image.rect(), glow);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawEllipse(QPointF(420, 590), 360, 50);

    // One generator serves the three tacos, so their order fixes both the scatter and the overlap:
    // the larger middle taco comes last and lies over its neighbours.
    QRandomGenerator rng(7);
    drawTaco(p, QPointF(250, 430), 150, -8, rng);
    drawTaco(p, QPointF(590, 430), 150, 8, rng);
    drawTaco(p, QPointF(420, 470), 165, 0, rng);

    // A lime wedge.
    p.setBrush(QColor(0x3F, 0x8F, 0x2A));
    // drawPie() takes sixteenths of a degree. The rind spans 20 to 140 degrees and the flesh 22 to
    // 138 in a rectangle 12 pixels smaller on each side, which leaves a darker border.
    p.drawPie(QRectF(700, 470, 150, 150), 20 * 16, 120 * 16);
    p.setBrush(QColor(0xB7, 0xE0, 0x6A));
    p.drawPie(QRectF(712, 482, 126, 126), 22 * 16, 116 * 16);

    drawCaptionBlock(p, QPointF(880, 250), 300);
    return image;
}

/// One frame of the promo: an emerald disc orbiting a plate, an amber dot opposite it. Every frame
/// puts the disc somewhere else, so the loop visibly moves.
QImage drawPromoFrame(QSize size, int index, int count)
{
    // Positions and sizes derive from w and h, so the GIF and the WebP show the same scene at
    // different resolutions.
    const qreal w = size.width();
    const qreal h = size.height();
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient background(0, 0, 0, h);
    background.setColorAt(0, QColor(0x11, 0x18, 0x27));
    background.setColorAt(1, QColor(0x05, 0x08, 0x10));
    p.fillRect(image.rect(), background);

    const QPointF centre(w / 2, h / 2);
    p.setPen(QPen(QColor(255, 255, 255, 40), h * 0.02));
    p.setBrush(QColor(255, 255, 255, 12));
    p.drawEllipse(centre, w * 0.36, h * 0.34);

    // The product is floating point before the division, so index / count does not truncate. Index
    // 2 of 8 gives 90 degrees; at 320x180 that puts the disc 43.2 pixels below the centre, because
    // y grows downwards. Index count would equal index 0, so the last frame leads into the first
    // without a repeated picture.
    const qreal angle = 2 * M_PI * index / count;
    const QPointF disc = centre + QPointF(qCos(angle) * w * 0.30, qSin(angle) * h * 0.24);
    const qreal discRadius = h * 0.15;
    QRadialGradient shine(disc - QPointF(discRadius, discRadius) * 0.35, discRadius * 1.3);
    shine.setColorAt(0, emeraldLight);
    shine.setColorAt(0.5, emerald);
    shine.setColorAt(1, emeraldDeep);
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawEllipse(disc, discRadius, discRadius);

    // Mirrors the disc through the centre at 0.6 of its distance: a disc 43.2 pixels below gives a
    // dot about 25.9 pixels above.
    const QPointF dot = centre - (disc - centre) * 0.6;
    p.setBrush(amber);
    p.drawEllipse(dot, h * 0.05, h * 0.05);
    return image;
}

// ---- Encoding -------------------------------------------------------------------------------------

void appendLe16(QByteArray &out, int value)
{
    // Low byte first, whatever the host's byte order: 320 (0x0140) is written as 0x40, 0x01. Bits
    // above the low 16 are dropped.
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

void appendLe24(QByteArray &out, int value)
{
    appendLe16(out, value & 0xFFFF);
    out.append(char((value >> 16) & 0xFF));
}

void appendLe32(QByteArray &out, quint32 value)
{
    appendLe16(out, int(value & 0xFFFF));
    appendLe16(out, int(value >> 16));
}

// The caller must make sure that four bytes exist from `at` on; webpChunks() does so by checking
// for a full chunk header first.
quint32 readLe32(const QByteArray &bytes, qsizetype at)
{
    // Going through quint8 stops a byte of 0x80 or more from being sign-extended where char is
    // signed, which would set the higher bits of the result.
    const auto byte = [&](qsizetype i) { return quint32(quint8(bytes.at(at + i))); };
    return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

/// LSB-first bit packing, as GIF's LZW stream wants it.
class BitWriter {
public:
    // The code must fit in `width` bits, as it is not masked. At most 7 bits are left over between
    // calls, so a 9-bit code needs 16 bits of the accumulator. Example: 256 then 5, both 9 bits
    // wide, emit 0x00 and 0x0B and leave two bits pending.
    void put(int code, int width)
    {
        m_accumulator |= quint32(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            m_bytes.append(char(m_accumulator & 0xFF));
            m_accumulator >>= 8;
            m_bits -= 8;
        }
    }
    QByteArray finish()
    {
        // The last partial byte is padded with zero bits; without this step the tail of the end
        // code would be lost.
        if (m_bits > 0)
            m_bytes.append(char(m_accumulator & 0xFF));
        m_accumulator = 0;
        m_bits = 0;
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_accumulator = 0;
    int m_bits = 0;
};

/// Maps a frame onto the 6x6x6 colour cube with a 4x4 ordered dither (smooth dark gradients, and the
/// same bytes every run, unlike error diffusion tuned by heuristics).
QByteArray cubeIndices(const QImage &frame)
{
    static constexpr std::array<int, 16> bayer{0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
    // Conversion guarantees 32-bit pixels, which the cast to QRgb below relies on.
    const QImage rgb = frame.convertToFormat(QImage::Format_RGB32);
    QByteArray indices;
    indices.reserve(qsizetype(rgb.width()) * rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // Picks the threshold by position within a repeating 4x4 tile. A channel of 30 scales
            // to 9 sixteenths, so thresholds 7 to 15 lift it to level 1: 9 of 16 pixels, close to
            // the true share. Black stays at level 0, since 15 / 16 truncates to 0.
            const int threshold = bayer.at(std::size_t((y & 3) * 4 + (x & 3)));
            const auto level = [threshold](int channel) {
                // channel * 5 / 255 plus a threshold in [0, 1), in sixteenths.
                return qMin(5, (channel * 5 * 16 / 255 + threshold) / 16);
            };
            const QRgb pixel = line[x];
            // The index is red * 36 + green * 6 + blue, from 0 to 215. encodeGif() builds its
            // colour table with the same weights, so the two must change together.
            indices.append(char(level(qRed(pixel)) * 36 + level(qGreen(pixel)) * 6 + level(qBlue(pixel))));
        }
    }
    return indices;
}

/// LZW with one code per pixel: 8-bit literals in 9-bit codes and a clear code before the decoder's
/// table would reach 512 entries, so the code width never grows. Larger than real LZW, trivially valid.
QByteArray lzwUncompressed(const QByteArray &indices)
{
    constexpr int clearCode = 256;
    constexpr int endCode = 257;
    constexpr int codeWidth = 9;
    // After a clear the decoder adds one entry per code but the first: 254 codes add 253, up to 510.
    constexpr int codesPerClear = 254;
    BitWriter bits;
    // The stream opens with a clear code so that the decoder starts from an empty table.
    bits.put(clearCode, codeWidth);
    int sinceClear = 0;
    for (const char index : indices) {
        if (sinceClear == codesPerClear) {
            bits.put(clearCode, codeWidth);
            sinceClear = 0;
        }
        // The indices sit in a char array, so quint8 is needed to keep values above 127 from
        // becoming negative codes. A 320x180 frame has 57600 pixels, which take 227 clear codes
        // and one end code: 57828 codes of 9 bits, or 65057 bytes.
        bits.put(quint8(index), codeWidth);
        ++sinceClear;
    }
    bits.put(endCode, codeWidth);
    return bits.finish();
}

// Needs at least one frame, and frames of equal size: the first one's dimensions are written for
// the screen and for every image descriptor, while the pixel data follows each frame's own size.
QByteArray encodeGif(const QList<QImage> &frames, int delayCentiseconds)
{
    const QSize size = frames.constFirst().size();
    QByteArray out("GIF89a");
    appendLe16(out, size.width());
    appendLe16(out, size.height());
    out.append(char(0xF7)); // global colour table of 256 entries, 8 bits per primary
    out.append(char(0));    // background colour index
    out.append(char(0));    // square pixels
    for (int i = 0; i < 256; ++i) {
        // The header promises 256 entries but the cube fills 216, so the rest are written as black
        // to keep the table length right. Index 43 is 1 * 36 + 1 * 6 + 1 and becomes (51, 51, 51);
        // index 215 becomes white.
        const bool inCube = i < 216;
        out.append(char(inCube ? i / 36 * 51 : 0));
        out.append(char(inCube ? i / 6 % 6 * 51 : 0));
        out.append(char(inCube ? i % 6 * 51 : 0));
    }

    // NETSCAPE2.0 application extension, loop count 0: forever.
    out.append(char(0x21));
    out.append(char(0xFF));
    out.append(char(11));
    out.append("NETSCAPE2.0");
    out.append(char(3));
    out.append(char(1));
    appendLe16(out, 0);
    out.append(char(0));

    for (const QImage &frame : frames) {
        // Graphic control extension: leave the frame in place, no transparency.
        out.append(char(0x21));
        out.append(char(0xF9));
        out.append(char(4));
        out.append(char(1 << 2));
        appendLe16(out, delayCentiseconds);
        out.append(char(0));
        out.append(char(0));

        // Each image descriptor starts at (0, 0) and covers the full screen, so a frame replaces
        // the previous one completely.
        out.append(char(0x2C));
        appendLe16(out, 0);
        appendLe16(out, 0);
        appendLe16(out, size.width());
        appendLe16(out, size.height());
        out.append(char(0)); // no local colour table, not interlaced

        out.append(char(8)); // LZW minimum code size
        const QByteArray data = lzwUncompressed(cubeIndices(frame));
        // GIF carries image data in sub-blocks with a one-byte length, hence at most 255 bytes
        // each. The zero length after the loop ends the image; 65057 bytes make 256 sub-blocks.
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const qsizetype length = qMin<qsizetype>(255, data.size() - at);
            out.append(char(length));
            out.append(data.constData() + at, length);
        }
        out.append(char(0));
    }
    out.append(char(0x3B));
    return out;
}

// The fourcc must have at least four characters, so VP8 is written with its trailing space. The
// size field holds the payload length without the padding byte: a 5-byte payload stores 5 but
// takes 14 bytes in the file.
void appendChunk(QByteArray &out, const char *fourcc, const QByteArray &payload)
{
    out.append(fourcc, 4);
    appendLe32(out, quint32(payload.size()));
    out.append(payload);
    if (payload.size() % 2 != 0)
        out.append(char(0));
}

// One chunk read back from a RIFF file; the payload excludes the header and the padding byte, so
// appendChunk() can write it again unchanged.
struct RiffChunk {
    QByteArray fourcc;
    QByteArray payload;
};

// Returns nothing when the RIFF/WEBP header is absent or a chunk claims more bytes than the file
// holds. The size in the RIFF header is not compared, and fewer than 8 bytes at the end are
// ignored.
std::optional<QList<RiffChunk>> webpChunks(const QByteArray &file)
{
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WEBP")
        return std::nullopt;
    QList<RiffChunk> chunks;
    qsizetype at = 12;
    while (at + 8 <= file.size()) {
        const qsizetype size = readLe32(file, at + 4);
        if (at + 8 + size > file.size())
            return std::nullopt;
        chunks.append({file.mid(at, 4), file.mid(at + 8, size)});
        // Skips the padding byte after an odd payload: a 5-byte chunk at offset 12 puts the next
        // header at 26, not 25.
        at += 8 + size + size % 2;
    }
    return chunks;
}

// Encodes in memory, so the caller gets complete bytes or nothing. A quality of -1 leaves the
// choice to the format's default.
std::optional<QByteArray> encodeImage(const QImage &image, const char *format, int quality, QString *error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image)) {
        if (error)
            *error = u"Cannot encode a %1 image: %2"_s.arg(QLatin1StringView(format), writer.errorString());
        return std::nullopt;
    }
    return bytes;
}

/// An animated WebP from still WebP encodings: each frame's image chunks (ALPH, VP8 or VP8L) go into
/// an ANMF chunk, behind a VP8X header with the animation flag and an ANIM chunk that loops forever.
std::optional<QByteArray> encodeAnimatedWebp(const QList<QImage> &frames, int durationMs, QString *error)
{
    // Checked before any encoding so that the message names the missing plugin. The frames list
    // must not be empty, because the first frame sets the canvas size.
    if (!QImageWriter::supportedImageFormats().contains("webp")) {
        if (error)
            *error = u"This Qt has no WebP writer (the Qt image formats plugins are missing)"_s;
        return std::nullopt;
    }
    const QSize canvas = frames.constFirst().size();
    bool hasAlpha = false;
    QByteArray frameChunks;
    for (const QImage &frame : frames) {
        const std::optional<QByteArray> still = encodeImage(frame, "webp", 80, error);
        if (!still)
            return std::nullopt;
        // A still that cannot be parsed is handled as an empty chunk list below, so it ends in the
        // same error as one without a bitstream.
        const std::optional<QList<RiffChunk>> chunks = webpChunks(*still);
        QByteArray anmf;
        appendLe24(anmf, 0); // x offset / 2
        appendLe24(anmf, 0); // y offset / 2
        // Dimensions are stored minus one: a 640 pixel width is written as 639. The five 24-bit
        // fields and the flag byte form the 16-byte frame header that must come before the image
        // chunks.
        appendLe24(anmf, frame.width() - 1);
        appendLe24(anmf, frame.height() - 1);
        appendLe24(anmf, durationMs);
        anmf.append(char(0x02)); // do not blend with the previous frame, do not dispose
        bool hasBitstream = false;
        for (const RiffChunk &chunk : chunks.value_or(QList<RiffChunk>())) {
            if (chunk.fourcc == "ALPH" || chunk.fourcc == "VP8 " || chunk.fourcc == "VP8L") {
                appendChunk(anmf, chunk.fourcc.constData(), chunk.payload);
                // VP8L can carry alpha within its own bitstream, so it sets the alpha flag as ALPH
                // does. ALPH alone does not count as a bitstream, as it holds no colour.
                hasAlpha = hasAlpha || chunk.fourcc != "VP8 ";
                hasBitstream = hasBitstream || chunk.fourcc != "ALPH";
            }
        }
        if (!hasBitstream) {
            if (error)
                *error = u"The WebP writer produced no VP8 or VP8L bitstream"_s;
            return std::nullopt;
        }
        appendChunk(frameChunks, "ANMF", anmf);
    }

    // Built after the loop because the alpha flag depends on every frame. The payload is 10 bytes:
    // flags, three reserved bytes, and the canvas width and height minus one.
    QByteArray vp8x;
    vp8x.append(char(0x02 | (hasAlpha ? 0x10 : 0))); // animation, alpha
    appendLe24(vp8x, 0);
    appendLe24(vp8x, canvas.width() - 1);
    appendLe24(vp8x, canvas.height() - 1);
    QByteArray anim;
    appendLe32(anim, 0xFF000000); // background colour, as B, G, R, A bytes: opaque black
    appendLe16(anim, 0);          // loop count: forever

    QByteArray body("WEBP");
    appendChunk(body, "VP8X", vp8x);
    appendChunk(body, "ANIM", anim);
    body.append(frameChunks);
    QByteArray file("RIFF");
    // The RIFF size counts the "WEBP" tag and the chunks but not the 8 bytes before them. Here
    // that is 4 + 18 (VP8X) + 14 (ANIM), or 36, plus the frame chunks.
    appendLe32(file, quint32(body.size()));
    file.append(body);
    return file;
}

// The count must be positive, since both animation encoders read the first frame.
QList<QImage> promoFrames(QSize size, int count)
{
    QList<QImage> frames;
    for (int i = 0; i < count; ++i)
        frames.append(drawPromoFrame(size, i, count));
    return frames;
}

// Matches names by their position in generatedFiles. A name that matches none of the first four
// rows gets the animated WebP, so a new table row needs its own branch here.
std::optional<QByteArray> encodeFile(const QString &name, QString *error)
{
    if (name == generatedFiles[0].name)
        return encodeImage(drawLogo(), "png", -1, error);
    if (name == generatedFiles[1].name)
        return encodeImage(drawBurgerSlide(), "jpeg", 88, error);
    if (name == generatedFiles[2].name)
        return encodeImage(drawTacoSlide(), "jpeg", 88, error);
    if (name == generatedFiles[3].name)
        return encodeGif(promoFrames(gifSize, MediaFixtures::gifFrameCount),
                         MediaFixtures::frameDurationMs / 10);
    return encodeAnimatedWebp(promoFrames(webpSize, MediaFixtures::webpFrameCount),
                              MediaFixtures::frameDurationMs, error);
}

// QJsonDocument holds an array or an object at its top level, so a single value is wrapped in an
// array and the two brackets are cut off again. Qt thus does the quoting and escaping.
QByteArray jsonValueText(const QJsonValue &value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

} // namespace

// Stops at the first failure and returns an empty manifest; files written before that point stay
// in the folder.
QJsonArray MediaFixtures::generate(const QString &directory, QString *error)
{
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return QJsonArray();
    };
    if (!QDir().mkpath(directory))
        return fail(u"Cannot create the media folder %1"_s.arg(QDir::toNativeSeparators(directory)));

    QJsonArray manifest;
    for (const QString &name : generatedFileNames()) {
        // A local string collects the encoder's message, so it can be combined with the file name
        // even if the caller passed no error pointer.
        QString encodeError;
        const std::optional<QByteArray> bytes = encodeFile(name, &encodeError);
        if (!bytes)
            return fail(u"Cannot make %1: %2"_s.arg(name, encodeError));
        // QSaveFile renames over the old file, so a reader never sees half a picture.
        QSaveFile file(QDir(directory).filePath(name));
        // The checks run in order and stop at the first failure. Without a successful commit()
        // QSaveFile discards its temporary file, so an older file of that name survives a failed
        // write.
        if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit())
            return fail(
                u"Cannot write %1: %2"_s.arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
        manifest.append(
            manifestEntry(name, QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256), bytes->size()));
    }
    return manifest;
}

QJsonArray MediaFixtures::manifestOf(const QString &directory)
{
    QJsonArray manifest;
    // A folder that does not exist gives an empty list, and so an empty manifest instead of an
    // error.
    const QFileInfoList files = QDir(directory).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &info : files) {
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // Hashes straight from the open file, so large media need not be loaded into memory at
        // once.
        if (!hash.addData(&file))
            continue;
        manifest.append(manifestEntry(info.fileName(), hash.result(), file.size()));
    }
    return manifest;
}

QJsonObject MediaFixtures::manifestEntryFor(const QString &name, const QByteArray &bytes,
                                            const QString &originalPath)
{
    QJsonObject entry =
        manifestEntry(name, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256), bytes.size());
    // Inserting an existing key replaces its value, so a given path overrides the default that
    // manifestEntry() filled in.
    if (!originalPath.isEmpty())
        entry.insert("original_path"_L1, originalPath);
    return entry;
}

QStringList MediaFixtures::generatedFileNames()
{
    QStringList names;
    for (const GeneratedFile &file : generatedFiles)
        names.append(file.name);
    return names;
}

// These names repeat the ones manifestEntry() inserts. A key added there but not here would still
// be written by toJson(), but after the listed ones.
QStringList MediaFixtures::manifestKeys()
{
    return {u"filename"_s, u"sha256"_s, u"size_bytes"_s, u"relative_url"_s, u"original_path"_s};
}

QByteArray MediaFixtures::toJson(const QJsonArray &manifest)
{
    const QStringList ordered = manifestKeys();
    QByteArray out("[");
    for (qsizetype i = 0; i < manifest.size(); ++i) {
        if (i > 0)
            out.append(',');
        const QJsonValue value = manifest.at(i);
        // Array elements that are not objects have no keys to order and are written as they are.
        if (!value.isObject()) {
            out.append(jsonValueText(value));
            continue;
        }
        const QJsonObject entry = value.toObject();
        QStringList keys;
        // Listed keys that the entry lacks are skipped, not written as null.
        for (const QString &key : ordered) {
            if (entry.contains(key))
                keys.append(key);
        }
        for (const QString &key : entry.keys()) {
            if (!ordered.contains(key))
                keys.append(key);
        }
        out.append('{');
        for (qsizetype k = 0; k < keys.size(); ++k) {
            if (k > 0)
                out.append(',');
            // Keys take the same route as values, so quotes and control characters in them are
            // escaped. An object nested inside a value keeps Qt's sorted key order.
            out.append(jsonValueText(keys.at(k)));
            out.append(':');
            out.append(jsonValueText(entry.value(keys.at(k))));
        }
        out.append('}');
    }
    out.append(']');
    return out;
}
