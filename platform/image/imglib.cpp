/*
 * Loads picture files into memory, decodes them to tight top-down RGB buffers, encodes such
 * buffers or palette pixels back to files, and converts, quantizes and draws them. A source holds
 * the complete file as one block that the readers parse; a destination holds an open descriptor,
 * and a writer builds the finished file in memory before Put replaces the contents with it. BMP,
 * JPEG, PNG and TIFF go through Qt, PCX and TGA through imgcodec. Open must have succeeded before
 * a read or write, or the call ends with IMG_ERR_NOT_OPEN. Result codes pass through Done, which
 * keeps the last one per thread for ImgGetLastError.
 */
#include "image/imglib.h"

#include "afx/file.h"
#include "gdi/dc.h"
#include "image/imgcodec.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

namespace {

// One value per thread, so a picture handled in one thread does not change the error another is
// about to read.
thread_local UINT t_lastError = IMG_OK;

// Records and returns in one expression, which allows "return Done(e), FALSE" where the result is
// not a code. A success overwrites an older error, so the value tells about the latest call only.
// The helpers below return bare codes and leave the recording to the public functions.
UINT Done(UINT e)
{
    t_lastError = e;
    return e;
}

// ---------------------------------------------------------------- Qt codecs

bool HasCodec(const char* format, bool writing)
{
    // Part of Qt's formats are plugins, so the answer depends on the installation and is asked for
    // at run time. Reading and writing have separate lists.
    const QList<QByteArray> list =
        writing ? QImageWriter::supportedImageFormats() : QImageReader::supportedImageFormats();
    return list.contains(QByteArray(format));
}

// Copies a picture into the tight top-down RGB buffer.
UINT ToRgb(const QImage& image, std::vector<BYTE>& rgb, UINT& width, UINT& height)
{
    // Checked on the decoded picture too, because QtRead can test the size beforehand only if the
    // header gives one.
    if (const UINT e = imgcodec::CheckSize(static_cast<UINT>(image.width()), static_cast<UINT>(image.height())))
        return e;
    // RGB888 has the bytes in memory as red, green, blue, the order of our buffers. An alpha
    // channel is dropped.
    const QImage img = image.convertToFormat(QImage::Format_RGB888);
    if (img.isNull())
        return IMG_ERR_MEMORY;
    const auto w = static_cast<size_t>(img.width()), h = static_cast<size_t>(img.height());
    try {
        rgb.assign(w * h * 3, 0);
    } catch (const std::bad_alloc&) {
        return IMG_ERR_MEMORY;
    }
    // Row by row, since QImage pads its rows to 4 bytes: a row 3 pixels wide has 9 bytes of pixels
    // but takes 12.
    for (size_t y = 0; y < h; ++y)
        std::memcpy(rgb.data() + y * w * 3, img.constScanLine(static_cast<int>(y)), w * 3);
    // Set only when the pixels are in place, so a failed call leaves the caller's width and height
    // as they were.
    width = static_cast<UINT>(w);
    height = static_cast<UINT>(h);
    return IMG_OK;
}

// Decodes in order: codec there, header readable, size allowed, pixels, texts, copy to RGB. Each
// step that fails returns its code at once. The texts are optional; null means the caller does not
// want them.
UINT QtRead(const CImgSource& src, const char* format, std::vector<BYTE>& rgb, UINT& width, UINT& height,
            std::vector<ImgText>* texts)
{
    if (!src.IsOpen())
        return IMG_ERR_NOT_OPEN;
    if (!HasCodec(format, false))
        return IMG_ERR_NO_CODEC;
    const std::span<const BYTE> data = src.Data();
    // fromRawData does not copy: bytes only points into the source's block, which must stay
    // unchanged until the reader is done. Both live no longer than this call.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()),
                                               static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    if (!reader.canRead())
        return IMG_ERR_BAD_DATA;
    // The size comes from the header, before pixels are decoded, so an image over the limit is
    // refused without the memory for it being requested.
    const QSize size = reader.size();
    if (size.isValid()) {
        if (const UINT e = imgcodec::CheckSize(static_cast<UINT>(std::max(0, size.width())),
                                               static_cast<UINT>(std::max(0, size.height()))))
            return e;
    }
    // Qt's own cap would refuse images well below ours.
    const int needMb = 4 * static_cast<int>(kImgMaxPixels / (1 << 20)) + 16;
    // The limit is in megabytes, 4 bytes a pixel plus 16 spare: a cap of 64 * 2^20 pixels would
    // need 4 * 64 + 16 = 272. It holds for the entire process, so it is only ever raised here, and
    // 0, which means no limit, is left alone.
    if (QImageReader::allocationLimit() != 0 && QImageReader::allocationLimit() < needMb)
        QImageReader::setAllocationLimit(needMb);
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        switch (reader.error()) {
        case QImageReader::UnsupportedFormatError: return IMG_ERR_BAD_DATA;
        case QImageReader::DeviceError: return IMG_ERR_FILE_READ;
        default: return IMG_ERR_BAD_DATA;
        }
    }
    // Filled after a successful decode only; on an earlier error the caller's list keeps its old
    // contents.
    if (texts) {
        texts->clear();
        for (const QString& key : image.textKeys())
            texts->push_back({CString(key.toStdString()), CString(image.text(key).toStdString())});
    }
    return ToRgb(image, rgb, width, height);
}

// Encodes into a memory buffer first and passes the result on in one piece, so an encoder that
// fails has not touched the destination. A null image counts as lack of memory, because the
// callers have checked the size before they build it.
UINT QtWrite(CImgDest& dst, const QImage& image, const char* format, int quality = -1)
{
    if (!HasCodec(format, true))
        return IMG_ERR_NO_CODEC;
    if (image.isNull())
        return IMG_ERR_MEMORY;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // A negative quality keeps the format's default. Others are forced into 1 to 100, so 0 becomes
    // 1 and 250 becomes 100.
    if (quality >= 0)
        writer.setQuality(std::clamp(quality, 1, 100));
    if (!writer.write(image))
        return writer.error() == QImageWriter::UnsupportedFormatError ? IMG_ERR_NO_CODEC : IMG_ERR_FILE_WRITE;
    return dst.Put(std::span<const BYTE>(reinterpret_cast<const BYTE*>(bytes.constData()),
                                         static_cast<size_t>(bytes.size())));
}

// Expects that CheckBuffer has passed for 3 bytes a pixel; the row copies check nothing
// themselves. Returns a null image when Qt cannot allocate it.
QImage RgbImage(std::span<const BYTE> rgb, UINT width, UINT height)
{
    QImage img(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB888);
    if (img.isNull())
        return img;
    // The offset is computed in size_t, as y * width * 3 in UINT could wrap for a big picture.
    for (UINT y = 0; y < height; ++y)
        std::memcpy(img.scanLine(static_cast<int>(y)), rgb.data() + static_cast<size_t>(y) * width * 3,
                    static_cast<size_t>(width) * 3);
    return img;
}

// Needs indices below the palette's size, which Check8 makes sure of before Write8 gets here.
QImage IndexedImage(std::span<const BYTE> pixels, UINT width, UINT height, std::span<const ImgColor> palette)
{
    QImage img(static_cast<int>(width), static_cast<int>(height), QImage::Format_Indexed8);
    if (img.isNull())
        return img;
    QList<QRgb> table;
    // Entries keep their position, so the pixel bytes can be copied without translation.
    for (const ImgColor& c : palette)
        table.push_back(qRgb(c.r, c.g, c.b));
    img.setColorTable(table);
    for (UINT y = 0; y < height; ++y)
        std::memcpy(img.scanLine(static_cast<int>(y)), pixels.data() + static_cast<size_t>(y) * width, width);
    return img;
}

// The pixels with a palette when they have at most 256 colours (one bit a
// pixel for two), else a null image. Sketches are a few colours of lines on
// white: a palette file holds the same pixels in a third to a 24th of the
// data and is written in a fraction of the time.
QImage PaletteImage(std::span<const BYTE> rgb, UINT width, UINT height)
{
    // The indices are first written at 8 bits a pixel, because the number of colours is known only
    // at the end. With two or fewer they are packed to one bit afterwards.
    QImage idx(static_cast<int>(width), static_cast<int>(height), QImage::Format_Indexed8);
    if (idx.isNull())
        return QImage();
    // Colours by a small open hash (key colour + 1, 0 = free slot).
    constexpr int kSlots = 1024;
    // At most 256 of the 1024 slots are ever taken, so the probing below always meets either the
    // colour or a free slot and ends.
    std::array<uint32_t, kSlots> keys{};
    std::array<uchar, kSlots> indexOf{};
    QList<QRgb> table;
    // No 24-bit colour has this value, so the first pixel always goes through the table and sets
    // up the run pattern.
    uint32_t last = 0xFFFFFFFFu;
    uchar lastIndex = 0;
    // Runs of one colour (most of a sketch is white) go 16 pixels at a time,
    // compared as six words against the colour repeated.
    constexpr UINT kRun = 16;
    std::array<BYTE, 3 * kRun> run{};
    std::array<uint64_t, 6> runWords{};
    // Compares 48 bytes, 16 pixels, without a branch per word: the differences are ORed together
    // and stay 0 only if all six words match. The memcpy is needed because pixel addresses are not
    // aligned to 8 bytes.
    auto inRun = [&runWords](const BYTE* at) {
        uint64_t diff = 0;
        for (size_t i = 0; i < runWords.size(); ++i) {
            uint64_t word;
            std::memcpy(&word, at + 8 * i, sizeof word);
            diff |= word ^ runWords[i];
        }
        return diff == 0;
    };
    for (UINT y = 0; y < height; ++y) {
        const BYTE* src = rgb.data() + static_cast<size_t>(y) * width * 3;
        uchar* dst = idx.scanLine(static_cast<int>(y));
        for (UINT x = 0; x < width; ++x, src += 3) {
            // The width test keeps the 48-byte compare inside the row, and with it inside the
            // buffer on the last row.
            if (last != 0xFFFFFFFFu && x + kRun <= width && inRun(src)) {
                std::memset(dst + x, lastIndex, kRun);
                // One pixel less than the run, since the loop header adds the last one: 15 + 1
                // pixels, and 45 + 3 bytes for src.
                x += kRun - 1;
                src += 3 * (kRun - 1);
                continue;
            }
            const uint32_t c = (static_cast<uint32_t>(src[0]) << 16) | (static_cast<uint32_t>(src[1]) << 8) | src[2];
            if (c != last) {
                // Multiplicative hash: the top 10 bits of the 32-bit product give a slot from 0 to
                // 1023. Black, c = 0, lands in slot 632. The shift of 22 belongs to kSlots and
                // must change with it.
                unsigned slot = ((c + 1) * 2654435761u) >> 22;
                while (keys[slot] != 0 && keys[slot] != c + 1)
                    slot = (slot + 1) % kSlots;
                // A free slot means a new colour. The 257th cannot have an 8-bit index, so the
                // attempt ends there and the caller falls back to RGB.
                if (keys[slot] == 0) {
                    if (table.size() == 256)
                        return QImage();
                    // The + 1 keeps black apart from a free slot: it is stored as 1, not 0.
                    keys[slot] = c + 1;
                    indexOf[slot] = static_cast<uchar>(table.size());
                    table.push_back(0xFF000000u | c);
                }
                last = c;
                lastIndex = indexOf[slot];
                // Repeats the new colour for the 16-pixel compare. 16 * 3 = 48 bytes fill the six
                // words exactly, so one pattern fits at any pixel start.
                for (UINT i = 0; i < kRun; ++i)
                    std::memcpy(run.data() + 3 * i, src, 3);
                std::memcpy(runWords.data(), run.data(), run.size());
            }
            dst[x] = lastIndex;
        }
    }
    // Three or more colours need more than one bit and stay at 8 bits a pixel.
    if (table.size() > 2) {
        idx.setColorTable(table);
        return idx;
    }
    // A one-bit image gets two table entries; for a picture of a single colour the second repeats
    // the first.
    while (table.size() < 2)
        table.push_back(table.isEmpty() ? qRgb(255, 255, 255) : table.front());
    QImage mono(static_cast<int>(width), static_cast<int>(height), QImage::Format_Mono);
    if (mono.isNull())
        return QImage();
    mono.setColorTable(table);
    for (UINT y = 0; y < height; ++y) {
        const uchar* src = idx.constScanLine(static_cast<int>(y));
        uchar* dst = mono.scanLine(static_cast<int>(y));
        // QImage does not clear its memory. The tail loop below ORs bits in, and the padding bytes
        // should have a fixed value as well.
        std::memset(dst, 0, static_cast<size_t>(mono.bytesPerLine()));
        // Indices are 0 and 1 here: eight of them make a byte, first pixel highest.
        UINT x = 0;
        // Example: the indices 1 0 0 0 0 0 1 1 become 128 + 2 + 1 = 0x83.
        for (; x + 8 <= width; x += 8) {
            const uchar* q = src + x;
            dst[x >> 3] = static_cast<uchar>((q[0] << 7) | (q[1] << 6) | (q[2] << 5) | (q[3] << 4) | (q[4] << 3) |
                                             (q[5] << 2) | (q[6] << 1) | q[7]);
        }
        // The up to 7 pixels that fill no whole byte. With width 10, pixel 8 goes to bit 7 of byte
        // 1 and pixel 9 to bit 6.
        for (; x < width; ++x)
            dst[x >> 3] |= static_cast<uchar>(src[x] << (7 - (x & 7)));
    }
    return mono;
}

// Precondition for RgbImage and PaletteImage, which read width * height * 3 bytes without a check
// of their own.
UINT CheckRgb(const CImgDest& dst, std::span<const BYTE> rgb, UINT width, UINT height)
{
    if (!dst.IsOpen())
        return IMG_ERR_NOT_OPEN;
    return imgcodec::CheckBuffer(rgb.size(), width, height, 3);
}

UINT Check8(const CImgDest& dst, std::span<const BYTE> pixels, UINT width, UINT height,
            std::span<const ImgColor> palette)
{
    if (!dst.IsOpen())
        return IMG_ERR_NOT_OPEN;
    if (const UINT e = imgcodec::CheckBuffer(pixels.size(), width, height, 1))
        return e;
    // Only bytes that belong to the picture are checked. The buffer test has to come first,
    // because first() with a count beyond the span is undefined.
    return imgcodec::CheckIndices(pixels.first(static_cast<size_t>(width) * height), palette.size());
}

// Qt maps a PNG quality q to the deflate level (100 - q) * 9 / 91.
constexpr int kFastPngQuality = 80;

// Common path of the 24-bit writers. A failed allocation in RgbImage needs no test here: QtWrite
// turns the null image into IMG_ERR_MEMORY.
UINT Write24(CImgDest& dst, std::span<const BYTE> rgb, UINT width, UINT height, const char* format,
             int quality = -1)
{
    if (const UINT e = CheckRgb(dst, rgb, width, height))
        return Done(e);
    return Done(QtWrite(dst, RgbImage(rgb, width, height), format, quality));
}

// Same path for palette pixels, with the indices checked against the palette before an image is
// built.
UINT Write8(CImgDest& dst, std::span<const BYTE> pixels, UINT width, UINT height,
            std::span<const ImgColor> palette, const char* format)
{
    if (const UINT e = Check8(dst, pixels, width, height, palette))
        return Done(e);
    return Done(QtWrite(dst, IndexedImage(pixels, width, height, palette), format));
}

bool StartsWith(std::span<const BYTE> d, std::initializer_list<BYTE> sig, size_t at = 0)
{
    // Data too short for the signature is no match, which also keeps the compare within the span.
    if (d.size() < at + sig.size())
        return false;
    return std::equal(sig.begin(), sig.end(), d.begin() + static_cast<long>(at));
}

// Reads four bytes, lowest first: 28 01 00 00 gives 0x128 = 296. The caller must know that at + 4
// bytes are there. The casts come before the shifts, so the top byte is not shifted into a sign
// bit.
DWORD Le32(std::span<const BYTE> d, size_t at)
{
    return static_cast<DWORD>(d[at]) | (static_cast<DWORD>(d[at + 1]) << 8) | (static_cast<DWORD>(d[at + 2]) << 16) |
           (static_cast<DWORD>(d[at + 3]) << 24);
}

// What Qt's reader does not check: the declared size against our cap, and
// uncompressed pixels cut off (Qt would hand out a partly filled picture).
UINT CheckBmp(const CImgSource& src)
{
    if (!src.IsOpen())
        return IMG_ERR_NOT_OPEN;
    const std::span<const BYTE> d = src.Data();
    // 26 bytes are the 14 of the file header and the 12 of the shortest info header; the fields
    // read for that form lie within them.
    if (d.size() < 26 || d[0] != 'B' || d[1] != 'M')
        return IMG_ERR_BAD_DATA;
    // Where the pixels start, and the size of the info header, which tells the variants apart.
    const DWORD offset = Le32(d, 10), info = Le32(d, 14);
    std::int64_t w = 0, h = 0;
    UINT bpp = 0, compression = 0;
    // The short header has width and height as unsigned 16-bit numbers and no compression field.
    if (info == 12) {
        w = d[18] | (d[19] << 8);
        h = d[20] | (d[21] << 8);
        bpp = d[24] | (d[25] << 8);
    } else if (info >= 16 && d.size() >= 34) {
        // The longer headers have signed 32-bit sizes. A negative height means rows stored from
        // the top down, so it is valid and only its absolute value counts below.
        w = static_cast<std::int32_t>(Le32(d, 18));
        h = static_cast<std::int32_t>(Le32(d, 22));
        bpp = d[28] | (d[29] << 8);
        // The field ends at byte 20 of the info header; a shorter header does not have it and
        // means uncompressed.
        compression = info >= 20 ? Le32(d, 30) : 0;
    } else {
        return IMG_ERR_BAD_DATA;
    }
    if (w <= 0 || h == 0)
        return IMG_ERR_BAD_DATA;
    if (const UINT e = imgcodec::CheckSize(static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(std::llabs(h))))
        return e;
    // 0 is plain pixels, 3 plain pixels with colour masks; their length follows from the size. The
    // length of run-length data does not, so other kinds are left to Qt.
    if ((compression == 0 || compression == 3) && bpp >= 1 && bpp <= 32) {
        // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8
        // words, 32 bytes. The sum is done in 64 bits, so a big offset cannot wrap it.
        const std::uint64_t stride = ((static_cast<std::uint64_t>(w) * bpp + 31) / 32) * 4;
        if (offset + stride * static_cast<std::uint64_t>(std::llabs(h)) > d.size())
            return IMG_ERR_BAD_DATA;
    }
    return IMG_OK;
}

// The decoder fills a JPEG cut short with grey and calls it a success; a
// whole one has its end marker behind its last scan.
UINT CheckJpegComplete(const CImgSource& src)
{
    if (!src.IsOpen())
        return IMG_ERR_NOT_OPEN;
    const std::span<const BYTE> d = src.Data();
    // 0 can stand for "none found", as the search starts at 2, behind the start marker.
    size_t lastScan = 0;
    // The last scan counts, not the first: a progressive file has several, and a thumbnail in the
    // header can bring its own scan and end marker ahead of the real picture.
    for (size_t i = 2; i + 1 < d.size(); ++i)
        if (d[i] == 0xFF && d[i + 1] == 0xDA)
            lastScan = i;
    if (lastScan == 0)
        return IMG_ERR_BAD_DATA;
    // Within scan data an FF byte is followed by 0 or a restart marker, so FF D9 there is a real
    // marker and not pixel data.
    for (size_t i = lastScan + 2; i + 1 < d.size(); ++i)
        if (d[i] == 0xFF && d[i + 1] == 0xD9)
            return IMG_OK;
    return IMG_ERR_BAD_DATA;
}

} // namespace

UINT ImgGetLastError() { return t_lastError; }

UINT imgcodec::SetError(UINT e) { return Done(e); }

// A plain lookup that leaves the last error alone. Codes not listed get a general text, so there
// is always something to show.
CString ImgErrorText(UINT error)
{
    switch (error) {
    case IMG_OK: return "Kein Fehler.";
    case IMG_ERR_MEMORY: return "Nicht genügend Speicher für das Bild.";
    case IMG_ERR_FILE_OPEN: return "Die Bilddatei kann nicht geöffnet werden.";
    case IMG_ERR_FILE_READ: return "Die Bilddatei kann nicht gelesen werden.";
    case IMG_ERR_FILE_WRITE: return "Die Bilddatei kann nicht geschrieben werden.";
    case IMG_ERR_EMPTY_IMAGE: return "Das Bild ist leer.";
    case IMG_ERR_BAD_PARAM: return "Ungültige Angaben zum Bild.";
    case IMG_ERR_BAD_DATA: return "Die Bilddatei ist beschädigt oder hat ein unbekanntes Format.";
    case IMG_ERR_UNSUPPORTED: return "Dieses Bildformat wird nicht unterstützt.";
    case IMG_ERR_TOO_LARGE: return "Das Bild ist zu groß.";
    case IMG_ERR_NO_CODEC: return "Für dieses Bildformat ist kein Modul installiert.";
    case IMG_ERR_NOT_OPEN: return "Die Bilddatei ist nicht geöffnet.";
    default: return "Unbekannter Fehler bei der Bildverarbeitung.";
    }
}

// ---------------------------------------------------------------- source, destination

BOOL CImgSource::Open(const char* path)
{
    // The old contents go first, so after a failed Open the source is closed and does not still
    // hold the previous picture.
    Close();
    if (!path || !*path)
        return Done(IMG_ERR_BAD_PARAM), FALSE;
    const std::string os = AfxOsPath(path);
    const int fd = ::open(os.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Done(IMG_ERR_FILE_OPEN), FALSE;
    struct stat st {};
    // Asked of the open descriptor, so it is about the very file that is read next. A directory
    // can be opened for reading too, hence the test for a regular file.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Done(IMG_ERR_FILE_OPEN), FALSE;
    }
    // Tested before resize, so the file's size alone cannot demand a huge block.
    if (static_cast<std::uint64_t>(st.st_size) > kImgMaxFileSize) {
        ::close(fd);
        return Done(IMG_ERR_TOO_LARGE), FALSE;
    }
    try {
        m_data.resize(static_cast<size_t>(st.st_size));
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return Done(IMG_ERR_MEMORY), FALSE;
    }
    size_t got = 0;
    // read may deliver less than asked for, so it is repeated until the block is full. A call
    // interrupted by a signal is simply tried again.
    while (got < m_data.size()) {
        const ssize_t n = ::read(fd, m_data.data() + got, m_data.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    // A file that became shorter since fstat ends the loop early; the block is cut to the bytes
    // that came, so no zero filling is taken for data.
    m_data.resize(got);
    m_open = true;
    return Done(IMG_OK), TRUE;
}

// Takes a copy, so the caller may release its block afterwards. Null is accepted with size 0 and
// gives an open but empty source.
BOOL CImgSource::OpenMemory(const BYTE* data, size_t size)
{
    Close();
    if (!data && size)
        return Done(IMG_ERR_BAD_PARAM), FALSE;
    if (size > kImgMaxFileSize)
        return Done(IMG_ERR_TOO_LARGE), FALSE;
    m_data.assign(data, data + size);
    m_open = true;
    return Done(IMG_OK), TRUE;
}

void CImgSource::Close()
{
    m_data.clear();
    // clear() alone keeps the capacity; this asks for the memory of a possibly large file to be
    // given back.
    m_data.shrink_to_fit();
    m_open = false;
}

CImgDest::~CImgDest() { Close(); }

BOOL CImgDest::Open(const char* path)
{
    Close();
    if (!path || !*path)
        return Done(IMG_ERR_BAD_PARAM), FALSE;
    const std::string os = AfxOsPath(path);
    // O_TRUNC empties an existing file right here, before a writer has checked its arguments or
    // encoded anything. The mode applies to new files and is reduced by the umask.
    m_fd = ::open(os.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_fd < 0)
        return Done(IMG_ERR_FILE_OPEN), FALSE;
    return Done(IMG_OK), TRUE;
}

void CImgDest::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // -1 marks the destination as closed. It makes a second Close do nothing, which Open and the
    // destructor rely on.
    m_fd = -1;
}

// Makes bytes the complete contents of the file. It expects a finished file, not a piece of one,
// as a second call replaces what the first wrote.
UINT CImgDest::Put(std::span<const BYTE> bytes)
{
    if (m_fd < 0)
        return Done(IMG_ERR_NOT_OPEN);
    // Truncating alone would leave the position where the last write ended, and the next one would
    // put a gap of zeros in front.
    if (::ftruncate(m_fd, 0) != 0 || ::lseek(m_fd, 0, SEEK_SET) != 0)
        return Done(IMG_ERR_FILE_WRITE);
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take only part of the bytes; done is where the next call goes on.
        const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Nothing half written stays behind.
            (void)::ftruncate(m_fd, 0);
            return Done(IMG_ERR_FILE_WRITE);
        }
        done += static_cast<size_t>(n);
    }
    return Done(IMG_OK);
}

// ---------------------------------------------------------------- type guess

UINT ImgGuessFileType(const CImgSource& src)
{
    if (!src.IsOpen())
        return Done(IMG_ERR_NOT_OPEN), IMG_TYPE_UNKNOWN;
    const std::span<const BYTE> d = src.Data();
    // Set before the tests, so IMG_TYPE_UNKNOWN together with IMG_OK means "not recognised", as
    // opposed to a source that is not open.
    Done(IMG_OK);
    if (StartsWith(d, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}))
        return IMG_TYPE_PNG;
    if (StartsWith(d, {0xFF, 0xD8, 0xFF}))
        return IMG_TYPE_JPEG;
    if (StartsWith(d, {'I', 'I', 42, 0}) || StartsWith(d, {'M', 'M', 0, 42}))
        return IMG_TYPE_TIFF;
    // Two letters are a weak sign, so the info header must also have one of the known sizes. The
    // 18 bytes cover the four read at 14.
    if (StartsWith(d, {'B', 'M'}) && d.size() >= 18) {
        const DWORD info = Le32(d, 14);
        if (info == 12 || info == 16 || info == 40 || info == 52 || info == 56 || info == 64 || info == 108 ||
            info == 124)
            return IMG_TYPE_BMP;
    }
    // The file starts with a record of type 1, and its signature stands at byte 40, hence 44 bytes
    // at least.
    if (d.size() >= 44 && Le32(d, 0) == 1 && StartsWith(d, {' ', 'E', 'M', 'F'}, 40))
        return IMG_TYPE_EMF;
    // Placeable metafile, or a plain one: type 1 or 2, header of 9 words,
    // version 1 or 3.
    if (StartsWith(d, {0xD7, 0xCD, 0xC6, 0x9A}))
        return IMG_TYPE_WMF;
    // The version is a 16-bit number, 0x0100 or 0x0300; with the low byte first, byte 4 is 0 and
    // byte 5 is 1 or 3.
    if (d.size() >= 18 && (d[0] == 1 || d[0] == 2) && d[1] == 0 && d[2] == 9 && d[3] == 0 && d[4] == 0 &&
        (d[5] == 1 || d[5] == 3))
        return IMG_TYPE_WMF;
    // PCX has only one fixed byte at the start, so version, encoding and bits per pixel are tested
    // too, and it comes last, after the clearer signatures.
    if (d.size() >= 128 && d[0] == 0x0A && d[1] <= 5 && d[1] != 1 && d[2] <= 1 &&
        (d[3] == 1 || d[3] == 2 || d[3] == 4 || d[3] == 8))
        return IMG_TYPE_PCX;
    // TGA is not tested for, so such a file can end here; the caller has to choose ImgReadTGA by
    // other means.
    return IMG_TYPE_UNKNOWN;
}

// ---------------------------------------------------------------- readers

UINT ImgReadBMP(const CImgSource& src, std::vector<BYTE>& rgb, UINT& width, UINT& height)
{
    if (const UINT e = CheckBmp(src))
        return Done(e);
    return Done(QtRead(src, "bmp", rgb, width, height, nullptr));
}

UINT ImgReadJPG(const CImgSource& src, std::vector<BYTE>& rgb, UINT& width, UINT& height, std::vector<ImgText>* texts)
{
    if (const UINT e = CheckJpegComplete(src))
        return Done(e);
    return Done(QtRead(src, "jpeg", rgb, width, height, texts));
}

UINT ImgReadPNG(const CImgSource& src, std::vector<BYTE>& rgb, UINT& width, UINT& height, std::vector<ImgText>* texts)
{
    return Done(QtRead(src, "png", rgb, width, height, texts));
}

UINT ImgReadTIFF(const CImgSource& src, std::vector<BYTE>& rgb, UINT& width, UINT& height)
{
    // TIFF is a plugin in Qt. Where it is not installed, the result is IMG_ERR_NO_CODEC, whatever
    // the file contains.
    return Done(QtRead(src, "tiff", rgb, width, height, nullptr));
}

UINT ImgReadPCX(const CImgSource& src, std::vector<BYTE>& rgb, UINT& width, UINT& height)
{
    // The decoder sees only a span, in which a closed source would look like an empty file, so the
    // difference is made here.
    if (!src.IsOpen())
        return Done(IMG_ERR_NOT_OPEN);
    return Done(imgcodec::DecodePCX(src.Data(), rgb, width, height));
}

UINT ImgReadTGA(const CImgSource& src, std::vector<BYTE>& rgb, UINT& width, UINT& height)
{
    if (!src.IsOpen())
        return Done(IMG_ERR_NOT_OPEN);
    return Done(imgcodec::DecodeTGA(src.Data(), rgb, width, height));
}

// ---------------------------------------------------------------- writers

UINT ImgWriteBMP(CImgDest& dst, std::span<const BYTE> rgb, UINT width, UINT height)
{
    return Write24(dst, rgb, width, height, "bmp");
}

UINT ImgWriteJPG(CImgDest& dst, std::span<const BYTE> rgb, UINT width, UINT height, int quality)
{
    return Write24(dst, rgb, width, height, "jpeg", quality);
}

UINT ImgWritePNG(CImgDest& dst, std::span<const BYTE> rgb, UINT width, UINT height)
{
    // The same pixels, written several times faster: a palette when the
    // picture has few colours, and fast deflate (level 1).
    if (const UINT e = CheckRgb(dst, rgb, width, height))
        return Done(e);
    // Null has two causes, more than 256 colours or no memory for the index image. Both lead to
    // the RGB way, which reports a real shortage itself.
    QImage few = PaletteImage(rgb, width, height);
    // Quality 80 gives level (100 - 80) * 9 / 91 = 180 / 91 = 1. PNG loses nothing by it; the
    // value only trades file size for speed.
    return Done(QtWrite(dst, few.isNull() ? RgbImage(rgb, width, height) : few, "png", kFastPngQuality));
}

UINT ImgWriteTIFF(CImgDest& dst, std::span<const BYTE> rgb, UINT width, UINT height)
{
    return Write24(dst, rgb, width, height, "tiff");
}

UINT ImgWritePCX(CImgDest& dst, std::span<const BYTE> rgb, UINT width, UINT height)
{
    if (const UINT e = CheckRgb(dst, rgb, width, height))
        return Done(e);
    // Encoded completely before Put, so an error in the encoder leaves the destination as Open
    // left it.
    std::vector<BYTE> out;
    if (const UINT e = imgcodec::EncodePCX(rgb, width, height, out))
        return Done(e);
    return Done(dst.Put(out));
}

UINT ImgWriteTGA(CImgDest& dst, std::span<const BYTE> rgb, UINT width, UINT height)
{
    if (const UINT e = CheckRgb(dst, rgb, width, height))
        return Done(e);
    std::vector<BYTE> out;
    if (const UINT e = imgcodec::EncodeTGA(rgb, width, height, out))
        return Done(e);
    return Done(dst.Put(out));
}

UINT ImgWrite8BitBMP(CImgDest& dst, std::span<const BYTE> pixels, UINT width, UINT height,
                     std::span<const ImgColor> palette)
{
    return Write8(dst, pixels, width, height, palette, "bmp");
}

UINT ImgWrite8BitPNG(CImgDest& dst, std::span<const BYTE> pixels, UINT width, UINT height,
                     std::span<const ImgColor> palette)
{
    return Write8(dst, pixels, width, height, palette, "png");
}

UINT ImgWrite8BitTIFF(CImgDest& dst, std::span<const BYTE> pixels, UINT width, UINT height,
                      std::span<const ImgColor> palette)
{
    return Write8(dst, pixels, width, height, palette, "tiff");
}

UINT ImgWrite8BitPCX(CImgDest& dst, std::span<const BYTE> pixels, UINT width, UINT height,
                     std::span<const ImgColor> palette)
{
    // Also makes sure that no index lies beyond the palette, before the encoder gets either of
    // them.
    if (const UINT e = Check8(dst, pixels, width, height, palette))
        return Done(e);
    std::vector<BYTE> out;
    if (const UINT e = imgcodec::EncodePCX8(pixels, width, height, palette, out))
        return Done(e);
    return Done(dst.Put(out));
}

UINT ImgWrite8BitTGA(CImgDest& dst, std::span<const BYTE> pixels, UINT width, UINT height,
                     std::span<const ImgColor> palette)
{
    if (const UINT e = Check8(dst, pixels, width, height, palette))
        return Done(e);
    std::vector<BYTE> out;
    if (const UINT e = imgcodec::EncodeTGA8(pixels, width, height, palette, out))
        return Done(e);
    return Done(dst.Put(out));
}

// Written as a one-channel image, without a detour over RGB. It has its own check for one byte a
// pixel, as there is no palette to test against.
UINT ImgWriteGreyJPG(CImgDest& dst, std::span<const BYTE> grey, UINT width, UINT height, int quality)
{
    if (!dst.IsOpen())
        return Done(IMG_ERR_NOT_OPEN);
    if (const UINT e = imgcodec::CheckBuffer(grey.size(), width, height, 1))
        return Done(e);
    QImage img(static_cast<int>(width), static_cast<int>(height), QImage::Format_Grayscale8);
    if (img.isNull())
        return Done(IMG_ERR_MEMORY);
    for (UINT y = 0; y < height; ++y)
        std::memcpy(img.scanLine(static_cast<int>(y)), grey.data() + static_cast<size_t>(y) * width, width);
    return Done(QtWrite(dst, img, "jpeg", quality));
}

// ---------------------------------------------------------------- conversions

UINT ImgRGBToGrey(std::span<const BYTE> rgb, UINT width, UINT height, std::vector<BYTE>& grey)
{
    if (const UINT e = imgcodec::CheckBuffer(rgb.size(), width, height, 3))
        return Done(e);
    const size_t n = static_cast<size_t>(width) * height;
    try {
        grey.resize(n);
    } catch (const std::bad_alloc&) {
        return Done(IMG_ERR_MEMORY);
    }
    for (size_t i = 0; i < n; ++i) {
        // Luma weights in thousandths that add up to 1000, so white stays 255. The 500 rounds:
        // pure red is 299 * 255 = 76245, and 76745 / 1000 = 76. The largest sum, 255500, is far
        // from overflowing.
        const UINT y = 299u * rgb[3 * i] + 587u * rgb[3 * i + 1] + 114u * rgb[3 * i + 2];
        grey[i] = static_cast<BYTE>((y + 500) / 1000);
    }
    return Done(IMG_OK);
}

// Index i is the grey value i, so the output of ImgRGBToGrey can go to the 8-bit writers unchanged
// with this palette.
std::vector<ImgColor> ImgGreyPalette()
{
    std::vector<ImgColor> p(256);
    for (size_t i = 0; i < 256; ++i)
        p[i] = {BYTE(i), BYTE(i), BYTE(i)};
    return p;
}

namespace {

// Median cut on a histogram of 5 bits per channel.
struct Box {
    int lo[3], hi[3]; // inclusive, in 5-bit units
    // Pixels, not bins, in the box; valid only after Shrink has run on it.
    std::uint64_t count;
};

// Narrows a box to the bins that are in use and counts its pixels. Afterwards both ends of each
// side hold pixels, which is why a later cut never yields an empty half. A box without pixels
// keeps its bounds.
void Shrink(Box& b, const std::vector<std::uint32_t>& hist)
{
    // Starts inverted, so the first bin in use sets both ends.
    int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
    std::uint64_t n = 0;
    for (int r = b.lo[0]; r <= b.hi[0]; ++r)
        for (int g = b.lo[1]; g <= b.hi[1]; ++g)
            for (int bl = b.lo[2]; bl <= b.hi[2]; ++bl) {
                const std::uint32_t c = hist[static_cast<size_t>((r << 10) | (g << 5) | bl)];
                if (!c)
                    continue;
                n += c;
                const int v[3] = {r, g, bl};
                for (int k = 0; k < 3; ++k) {
                    lo[k] = std::min(lo[k], v[k]);
                    hi[k] = std::max(hi[k], v[k]);
                }
            }
    b.count = n;
    if (n)
        for (int k = 0; k < 3; ++k) {
            b.lo[k] = lo[k];
            b.hi[k] = hi[k];
        }
}

} // namespace

// Pictures with at most maxColors colours keep them exactly. Others go through median cut:
// histogram, splitting of boxes, one mean colour per box, then the nearest palette colour for each
// pixel. The palette can end up smaller than maxColors.
UINT ImgQuantizeRGB(std::span<const BYTE> rgb, UINT width, UINT height, UINT maxColors, std::vector<BYTE>& pixels,
                    std::vector<ImgColor>& palette)
{
    if (const UINT e = imgcodec::CheckBuffer(rgb.size(), width, height, 3))
        return Done(e);
    if (maxColors < 1 || maxColors > 256)
        return Done(IMG_ERR_BAD_PARAM);
    const size_t n = static_cast<size_t>(width) * height;
    try {
        pixels.resize(n);
        palette.clear();
        // Few colours: kept exactly.
        std::unordered_map<std::uint32_t, BYTE> exact;
        bool few = true;
        for (size_t i = 0; i < n && few; ++i) {
            const std::uint32_t key = (std::uint32_t(rgb[3 * i]) << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i + 2];
            auto it = exact.find(key);
            if (it == exact.end()) {
                // One colour too many ends the exact attempt: with maxColors 16 it is the 17th.
                // The pixels and palette entries made so far are replaced by the second part.
                if (exact.size() >= maxColors) {
                    few = false;
                    break;
                }
                // The size is taken before the insertion, so the new colour gets the index of the
                // palette entry added next. It is 255 at most and fits a BYTE.
                it = exact.emplace(key, static_cast<BYTE>(exact.size())).first;
                palette.push_back({rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]});
            }
            pixels[i] = it->second;
        }
        if (few)
            return Done(IMG_OK);

        // 32 * 32 * 32 bins, one for each combination of the upper 5 bits.
        std::vector<std::uint32_t> hist(32768, 0);
        auto bin = [&](size_t i) {
            // Example: 255, 128, 7 becomes 31, 16, 0 and so bin 31 * 1024 + 16 * 32 + 0 = 32256.
            return static_cast<size_t>(((rgb[3 * i] >> 3) << 10) | ((rgb[3 * i + 1] >> 3) << 5) | (rgb[3 * i + 2] >> 3));
        };
        for (size_t i = 0; i < n; ++i)
            ++hist[bin(i)];
        std::vector<Box> boxes{{{0, 0, 0}, {31, 31, 31}, 0}};
        Shrink(boxes[0], hist);
        while (boxes.size() < maxColors) {
            // Split the box with most pixels that can still be split, along its longest side.
            int best = -1;
            for (size_t k = 0; k < boxes.size(); ++k) {
                const Box& b = boxes[k];
                // A box of a single bin cannot be divided any further, however many pixels it has.
                const bool splittable = b.hi[0] > b.lo[0] || b.hi[1] > b.lo[1] || b.hi[2] > b.lo[2];
                if (splittable && (best < 0 || b.count > boxes[static_cast<size_t>(best)].count))
                    best = static_cast<int>(k);
            }
            // Many exact colours can share a few bins, so the boxes may all be single bins before
            // maxColors is reached.
            if (best < 0)
                break;
            Box& b = boxes[static_cast<size_t>(best)];
            int axis = 0;
            // Only a longer side replaces the choice, so equal sides are cut in the order red,
            // green, blue.
            for (int k = 1; k < 3; ++k)
                if (b.hi[k] - b.lo[k] > b.hi[axis] - b.lo[axis])
                    axis = k;
            // Pixels per plane across the chosen axis, for finding the median.
            std::vector<std::uint64_t> slice(32, 0);
            for (int r = b.lo[0]; r <= b.hi[0]; ++r)
                for (int g = b.lo[1]; g <= b.hi[1]; ++g)
                    for (int bl = b.lo[2]; bl <= b.hi[2]; ++bl) {
                        const int v[3] = {r, g, bl};
                        slice[static_cast<size_t>(v[axis])] += hist[static_cast<size_t>((r << 10) | (g << 5) | bl)];
                    }
            std::uint64_t acc = 0;
            int cut = b.lo[axis];
            // Stops once half the pixels are on the lower side. Planes 4 to 7 with 10, 50, 20 and
            // 20 pixels reach 60 of 100 at 5, which gives 4 to 5 and 6 to 7. The last plane is
            // left out of the loop, so the upper part always keeps at least one.
            for (int v = b.lo[axis]; v < b.hi[axis]; ++v) {
                acc += slice[static_cast<size_t>(v)];
                cut = v;
                if (acc * 2 >= b.count)
                    break;
            }
            Box other = b;
            b.hi[axis] = cut;
            other.lo[axis] = cut + 1;
            Shrink(b, hist);
            Shrink(other, hist);
            // Must come after the last use of b, which refers into the vector: push_back may move
            // the elements.
            boxes.push_back(other);
        }
        // Each box's colour is the mean of its pixels.
        std::vector<std::array<std::uint64_t, 4>> sums(boxes.size(), {0, 0, 0, 0});
        // The boxes do not overlap and cover every bin in use, so each of those gets exactly one
        // box. The other bins keep 0, but no pixel asks for them.
        std::vector<BYTE> binBox(32768, 0);
        for (size_t k = 0; k < boxes.size(); ++k) {
            const Box& b = boxes[k];
            for (int r = b.lo[0]; r <= b.hi[0]; ++r)
                for (int g = b.lo[1]; g <= b.hi[1]; ++g)
                    for (int bl = b.lo[2]; bl <= b.hi[2]; ++bl)
                        binBox[static_cast<size_t>((r << 10) | (g << 5) | bl)] = static_cast<BYTE>(k);
        }
        for (size_t i = 0; i < n; ++i) {
            auto& s = sums[binBox[bin(i)]];
            s[0] += rgb[3 * i];
            s[1] += rgb[3 * i + 1];
            s[2] += rgb[3 * i + 2];
            ++s[3];
        }
        palette.clear();
        for (const auto& s : sums) {
            // The max guards the division against a box without pixels, and c / 2 rounds to
            // nearest: a sum of 301 over 2 pixels gives 302 / 2 = 151.
            const std::uint64_t c = std::max<std::uint64_t>(s[3], 1);
            palette.push_back({BYTE((s[0] + c / 2) / c), BYTE((s[1] + c / 2) / c), BYTE((s[2] + c / 2) / c)});
        }
        // Every pixel takes the nearest palette colour of its bin's centre.
        std::vector<int> lookup(32768, -1);
        // The box a pixel came from is not used for this; a neighbouring box's mean can be closer
        // to the bin than its own.
        for (size_t i = 0; i < n; ++i) {
            const size_t key = bin(i);
            // -1 means not yet worked out. The palette is searched once per bin in use instead of
            // once per pixel.
            if (lookup[key] < 0) {
                // Back to 8 bits, plus half a bin of 8: bin 31 stands for 248 + 4 = 252.
                const int r = static_cast<int>(((key >> 10) & 31) << 3) + 4;
                const int g = static_cast<int>(((key >> 5) & 31) << 3) + 4;
                const int bl = static_cast<int>((key & 31) << 3) + 4;
                int best = 0;
                int bestD = INT32_MAX;
                for (size_t k = 0; k < palette.size(); ++k) {
                    const int dr = r - palette[k].r, dg = g - palette[k].g, db = bl - palette[k].b;
                    // Squared distance with green weighted most and blue least. It is at most 9 *
                    // 255 * 255 = 585225, well within int. On a tie the earlier palette entry
                    // stays.
                    const int dist = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                    if (dist < bestD) {
                        bestD = dist;
                        best = static_cast<int>(k);
                    }
                }
                lookup[key] = best;
            }
            pixels[i] = static_cast<BYTE>(lookup[key]);
        }
    } catch (const std::bad_alloc&) {
        // pixels and palette may be partly filled at this point and are not to be used.
        return Done(IMG_ERR_MEMORY);
    }
    return Done(IMG_OK);
}

// ---------------------------------------------------------------- drawing

UINT ImgStretchDrawRGB(CDC* dc, std::span<const BYTE> rgb, UINT width, UINT height, int x, int y, int cx, int cy)
{
    if (!dc)
        return Done(IMG_ERR_BAD_PARAM);
    if (const UINT e = imgcodec::CheckBuffer(rgb.size(), width, height, 3))
        return Done(e);
    // An empty target area is a success with nothing to draw, and saves building the image. The
    // buffer is checked before that, so bad input is reported even then.
    if (cx == 0 || cy == 0)
        return Done(IMG_OK);
    const QImage img = RgbImage(rgb, width, height);
    if (img.isNull())
        return Done(IMG_ERR_MEMORY);
    return Done(dc->DrawImage(x, y, cx, cy, img) ? IMG_OK : IMG_ERR_BAD_PARAM);
}
