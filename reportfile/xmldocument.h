#pragma once

#include <QString>

#include <memory>

class QIODevice;
class TfrxParkingDevice;
class TfrxXMLItem;

// A whole report file in memory: an element tree under Root, read from and written
// to the report-file XML dialect. Subtrees of items marked Unloadable can be kept
// out of memory: a partial load leaves them in the loaded stream, UnloadItem parks
// them in a private temporary file, and both are read back by byte offset.
class TfrxXMLDocument
{
public:
    TfrxXMLDocument();
    // Frees the tree, the backing stream and the temporary file.
    ~TfrxXMLDocument();
    TfrxXMLDocument(const TfrxXMLDocument&) = delete;
    TfrxXMLDocument& operator=(const TfrxXMLDocument&) = delete;

    // Clears the root's children (the root keeps name and text) and frees the
    // backing stream and the temporary file.
    void Clear();

    // Loads from the stream's current position; the stream stays the caller's.
    // Throws TfrxInvalidXMLException; the tree built before the error remains.
    void LoadFromStream(QIODevice* Stream);
    // As above; with AllowPartialLoading, elements marked ld="0" stay in Stream,
    // which the document then keeps (as TempStream) until it is cleared, loaded
    // anew, saved to a file or destroyed. Without it, Stream is freed after loading.
    // Stream must be random-access for a partial load.
    void LoadFromStream(std::unique_ptr<QIODevice> Stream, bool AllowPartialLoading);
    // Header and root element; parked items are copied from the backing stream.
    // Throws TfrxFileError when the stream refuses the bytes.
    void SaveToStream(QIODevice* Stream);
    // Opens the file for reading and loads it with partial loading; the document
    // keeps it open. Throws TfrxFileError when it cannot be opened.
    void LoadFromFile(const QString& FileName);
    // Writes the document to a temporary file beside FileName and renames it over
    // FileName in one step, then loads the document from FileName again. On any
    // failure FileName keeps its old content and TfrxFileError is thrown.
    void SaveToFile(const QString& FileName);

    // Reads a parked item's children back (when there is a backing stream and the
    // item is Unloadable and not Loaded) and sets Loaded.
    void LoadItem(TfrxXMLItem* Item);
    // Parks a Loaded, Unloadable item: appends it to the temporary file, records
    // where as its Offset and clears it. Throws TfrxFileError when the temporary
    // file cannot be created or written (the item then stays loaded).
    void UnloadItem(TfrxXMLItem* Item);

    // The root element; created with the document, empty name.
    TfrxXMLItem* Root() const { return m_root.get(); }
    // Two blanks per level and CR LF line ends when writing; off at creation.
    bool AutoIndent() const { return m_autoIndent; }
    void SetAutoIndent(bool autoIndent) { m_autoIndent = autoIndent; }
    // Folder for the temporary file; empty means the system temporary folder.
    const QString& TempDir() const { return m_tempDir; }
    void SetTempDir(const QString& tempDir) { m_tempDir = tempDir; }
    // Set by loading: the file had the old single-byte header form.
    bool OldVersion() const { return m_oldVersion; }
    void SetOldVersion(bool oldVersion) { m_oldVersion = oldVersion; }
    // The stream parked items are read from, or none.
    QIODevice* TempStream() const;
    // Name of the temporary file, empty when none was created.
    QString TempFile() const;
    bool TempFileCreated() const;

private:
    void freeBackingStream();
    void load(QIODevice* stream, bool allowPartialLoading);

    bool m_autoIndent = false;
    std::unique_ptr<TfrxXMLItem> m_root;
    QString m_tempDir;
    std::unique_ptr<TfrxParkingDevice> m_parking;
    bool m_oldVersion = false;
};
