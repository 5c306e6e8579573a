#pragma once

#include <QList>

#include <memory>

class AtomicFile;
class QImage;
class QString;

// Classic TIFF addresses 4 GiB; BigTIFF, which fewer readers know, any size.
enum class TiffFormat { Classic, Big };

// Writes pages one after the other into one multi-page TIFF file: 8-bit RGB,
// LZW-compressed, each page with its resolution in dots per inch. Pages are
// encoded as they are added, so a long report never has all its page images
// in memory. The file is replaced only by commit(); a writer destroyed
// before that leaves the previous file as it was.
class TiffWriter {
public:
    // Throws FileWriteError when the file's folder is missing or not writable.
    explicit TiffWriter(const QString& fileName, int dotsPerInch = 96);
    // Writes into file, which decides what becomes of an existing file.
    explicit TiffWriter(std::unique_ptr<AtomicFile> file, int dotsPerInch = 96,
                        TiffFormat format = TiffFormat::Classic);
    ~TiffWriter();
    TiffWriter(const TiffWriter&) = delete;
    TiffWriter& operator=(const TiffWriter&) = delete;

    // Appends a page; transparent pixels are laid on white. Throws
    // FileWriteError when writing fails, std::invalid_argument for a null image.
    void addPage(const QImage& page);
    int pageCount() const;

    // Finishes and replaces the file; returns the name it got. Throws
    // FileWriteError on failure and std::logic_error when no page was added
    // (a TIFF file needs one).
    QString commit();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The pages in one TIFF file, as TiffWriter writes them.
void writeTiff(const QString& fileName, const QList<QImage>& pages, int dotsPerInch = 96);
