/*
 * Chooses an encoder from one table and runs it against a sink or against a file being replaced.
 * The path overloads end in the sink overload, which runs inside the replacement callback, so an
 * encoder's exception passes through the replacement code before it is translated. Errors are
 * translated in two stages: the sink overload turns general exceptions into ImageError but lets
 * FileError through, and the file overload adds the path where the text lacks it.
 */
#include "imaging/image_writer.h"

#include <string>

#include "core/replace_file.h"
#include "imaging/format_writers.h"
#include "imaging/image_error.h"

namespace {

using WriterFunction = void (*)(const Bitmap&, ByteSink&, const WriteOptions&);

// A row supplies both the extension and the encoder, so a new ImageFormat value needs a row here
// before it can be written or named.
struct FormatEntry {
    ImageFormat format;
    const char* extension;
    WriterFunction write;
};

// In the capture dialog's order, then the icon, which only the output writes.
const FormatEntry Formats[] = {
    {ImageFormat::Jpeg, "jpg", jpeg_writer::write},
    {ImageFormat::Gif, "gif", gif_still_writer::write},
    {ImageFormat::Tiff, "tif", tiff_writer::write},
    {ImageFormat::Pcx, "pcx", pcx_writer::write},
    {ImageFormat::Png, "png", png_writer::write},
    {ImageFormat::Bmp, "bmp", bmp_writer::write},
    {ImageFormat::Os2Bmp, "bmp", bmp_writer::writeOs2},
    {ImageFormat::Tga, "tga", tga_writer::write},
    {ImageFormat::Pxm, "pxm", pnm_writer::writePpm},
    {ImageFormat::Ppm, "ppm", pnm_writer::writePpm},
    {ImageFormat::Pgm, "pgm", pnm_writer::writePgm},
    {ImageFormat::Pbm, "pbm", pnm_writer::writePbm},
    {ImageFormat::Jp2, "jp2", jpeg2000_writer::writeJp2},
    {ImageFormat::J2k, "j2k", jpeg2000_writer::writeJ2k},
    {ImageFormat::Dcx, "dcx", pcx_writer::writeDcx},
    {ImageFormat::Ico, "ico", ico_writer::write},
};

// Throws for a value without a row, so callers can use the reference unchecked.
const FormatEntry& EntryFor(ImageFormat format) {
    for (const FormatEntry& e : Formats)
        if (e.format == format) return e;
    throw ImageError("Unknown picture format");
}

// Changes ASCII letters only and ignores the locale; bytes of multi-byte characters stay as they
// are.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Alternative spellings a user may type.
const std::pair<const char*, ImageFormat> ExtraExtensions[] = {
    {"jpeg", ImageFormat::Jpeg}, {"jpe", ImageFormat::Jpeg}, {"tiff", ImageFormat::Tiff},
    {"jpc", ImageFormat::J2k},   {"j2c", ImageFormat::J2k},
};

} // namespace

ExifTexts LumaflipExif() {
    return ExifTexts{"ZUP", "Vemro Digital Studio", "Lumaflip"};
}

// Without the 8, an icon would inherit the general 24, which its writer turns into 32 bits.
WriteOptions DefaultOptions(ImageFormat format) {
    WriteOptions o;
    if (format == ImageFormat::Gif) o.bitsPerPixel = 8;
    if (format == ImageFormat::Ico) o.bitsPerPixel = 8;
    return o;
}

// Only a dot after the last slash counts: "shots.v2/image" has no extension, while "A.JPG" gives
// "jpg". A name ending in a dot gives an empty text that matches no entry.
std::optional<ImageFormat> FormatFromExtension(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::nullopt;
    const std::string ext = Lower(path.substr(dot + 1));
    for (const FormatEntry& e : Formats)
        if (ext == e.extension) return e.format; // the first "bmp" is the Windows bitmap
    for (const auto& [name, format] : ExtraExtensions)
        if (ext == name) return format;
    return std::nullopt;
}

const char* FormatExtension(ImageFormat format) {
    return EntryFor(format).extension;
}

void WriteImage(const Bitmap& picture, ByteSink& sink, ImageFormat format,
                const WriteOptions& options) {
    // Once for every format: they would otherwise disagree on what an empty file holds.
    if (picture.empty()) throw ImageError("The picture is empty");
    // The specific handlers must come before std::exception, which would otherwise catch
    // ImageError and bad_alloc too and lose the distinction.
    try {
        EntryFor(format).write(picture, sink, options);
    } catch (const ImageError&) {
        throw;
    } catch (const FileError&) {
        throw; // already names the file
    } catch (const std::bad_alloc&) {
        throw ImageError("Not enough memory to write the picture");
    } catch (const std::exception& e) {
        throw ImageError(e.what());
    }
}

void WriteImageFile(const Bitmap& picture, const std::string& path, ImageFormat format,
                    const WriteOptions& options) {
    // A FileError's text already names the file, so only its type changes here; the other messages
    // get the path added.
    try {
        WriteFileReplacing(path, [&](ReplaceFile& file) {
            ReplaceFileSink sink(file);
            WriteImage(picture, sink, format, options);
        });
    } catch (const FileError& e) {
        throw ImageError(e.what());
    } catch (const ImageError& e) {
        throw ImageError(CannotWriteMessage(path, e.what()));
    } catch (const std::bad_alloc&) {
        throw ImageError(CannotWriteMessage(path, "not enough memory"));
    }
}

// The extension is checked before the file is touched, so an unknown type leaves the disk as it
// was.
void WriteImageFile(const Bitmap& picture, const std::string& path) {
    std::optional<ImageFormat> format = FormatFromExtension(path);
    if (!format) throw ImageError("Cannot write \"" + path + "\": unknown picture type");
    WriteImageFile(picture, path, *format, DefaultOptions(*format));
}
